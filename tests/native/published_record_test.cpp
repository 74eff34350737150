#include "startup/published_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A record of the clock's size: two sets of sixteen words and two 64-bit pairs.
struct Record {
    uint32_t words[32];
    uint64_t pairs[4];
};
constexpr size_t kWords = sizeof(Record) / 4;

Record Filled(uint32_t value)
{
    Record record;
    for (uint32_t &word : record.words)
        word = value;
    for (uint64_t &pair : record.pairs)
        pair = (static_cast<uint64_t>(value) << 32) | value;
    return record;
}

bool Same(const Record &a, const Record &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Nothing published reads as sequence 0; each publication is a new sequence and is copied
// whole, 64-bit fields included.
TEST(PublishedRecord, EachPublicationANewSequence)
{
    static uint32_t sequence, words[kWords];
    const Record one = Filled(1);
    Record copy = Filled(7);
    EXPECT_EQ(PublishedSequence(sequence), 0u);
    EXPECT_EQ(CopyPublishedRecord(sequence, words, kWords, &copy), 0u);
    EXPECT_TRUE(Same(copy, Filled(0))) << "all zero before the first publication";
    PublishRecord(sequence, words, kWords, &one);
    uint32_t first = CopyPublishedRecord(sequence, words, kWords, &copy);
    EXPECT_TRUE(Same(copy, one));
    EXPECT_NE(first, 0u);
    EXPECT_EQ(PublishedSequence(sequence), first) << "nothing new since the copy";
    PublishRecord(sequence, words, kWords, &one);
    EXPECT_NE(PublishedSequence(sequence), first) << "the same values published again are new";
}

// Two writers publish their own records as fast as they can while two readers copy: every
// copy is one whole record of one writer.
TEST(PublishedRecord, ConcurrentCopiesAreWholeRecords)
{
    static uint32_t sequence, words[kWords];
    const Record a = Filled(0x11111111u), b = Filled(0x22222222u);
    PublishRecord(sequence, words, kWords, &a);
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0}, mixed{0}, seenA{0}, seenB{0};
    std::vector<std::thread> threads;
    for (const Record *own : {&a, &b})
        threads.emplace_back([&, own] {
            while (!stop.load(std::memory_order_relaxed))
                PublishRecord(sequence, words, kWords, own);
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&] {
            Record copy;
            while (!stop.load(std::memory_order_relaxed)) {
                CopyPublishedRecord(sequence, words, kWords, &copy);
                ++reads;
                if (Same(copy, a))
                    ++seenA;
                else if (Same(copy, b))
                    ++seenB;
                else
                    ++mixed;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mixed.load(), 0) << "of " << reads.load() << " copies";
    EXPECT_GT(seenA.load(), 0);
    EXPECT_GT(seenB.load(), 0);
}
