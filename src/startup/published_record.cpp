/*
 * A sequence lock over 32-bit words: the writer makes the sequence odd, stores the words, then
 * makes it even again, two higher. A reader copies the words and starts over unless it saw the
 * same even value before and after.
 */
#include "startup/published_record.h"

#include <cstring>

void PublishRecord(uint32_t &sequence, uint32_t *words, size_t count, const void *record)
{
    // Taking the sequence from even to odd is the writers' turn; another writer waits.
    uint32_t even;
    for (;;) {
        // With the low bit cleared, the exchange fails while another writer is at work: at 7 it
        // expects 6, so the loop spins until 8.
        even = __atomic_load_n(&sequence, __ATOMIC_RELAXED) & ~1u;
        if (__atomic_compare_exchange_n(&sequence, &even, even + 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            break;
    }
    // Orders the odd sequence before the words, so a reader that picks up a new word also finds
    // the sequence moved.
    __atomic_thread_fence(__ATOMIC_RELEASE);
    const auto *bytes = static_cast<const unsigned char *>(record);
    for (size_t i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, bytes + 4 * i, 4);
        __atomic_store_n(&words[i], word, __ATOMIC_RELAXED);
    }
    __atomic_store_n(&sequence, even + 2, __ATOMIC_RELEASE);
}

uint32_t CopyPublishedRecord(const uint32_t &sequence, const uint32_t *words, size_t count, void *record)
{
    auto *bytes = static_cast<unsigned char *>(record);
    for (;;) {
        uint32_t before = __atomic_load_n(&sequence, __ATOMIC_ACQUIRE);
        for (size_t i = 0; i < count; ++i) {
            uint32_t word = __atomic_load_n(&words[i], __ATOMIC_RELAXED);
            std::memcpy(bytes + 4 * i, &word, 4);
        }
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        // A writer that began meanwhile made the sequence odd, or moved it on.
        if ((before & 1u) == 0 && __atomic_load_n(&sequence, __ATOMIC_RELAXED) == before)
            return before;
    }
}

uint32_t PublishedSequence(const uint32_t &sequence)
{
    return __atomic_load_n(&sequence, __ATOMIC_ACQUIRE);
}
