/*
 * Checks that a path shared between threads is replaced as a whole, first from one thread and then
 * with two readers and two writers at once.
 */
#include "startup/published_path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(PublishedPath, ReplacedWholeAndCut)
{
    // Static storage is zeroed before use, which the check for an empty path at load relies on.
    static PublishedPath path;
    wchar_t copy[kPathChars];
    CopyPublishedPath(path, copy);
    EXPECT_EQ(std::wstring(copy), L"") << "empty at load";
    PublishPath(path, L"C:\\game\\MatchState.log");
    CopyPublishedPath(path, copy);
    EXPECT_EQ(std::wstring(copy), L"C:\\game\\MatchState.log");
    PublishPath(path, L"D:\\Orvane\\Clock.log");
    EXPECT_EQ(std::wstring(CurrentPath(path)), L"D:\\Orvane\\Clock.log");
    // Of 300 characters 259 are kept, and the copy still ends in a NUL.
    std::wstring longer(300, L'x');
    PublishPath(path, longer.c_str());
    CopyPublishedPath(path, copy);
    EXPECT_EQ(std::wstring(copy), std::wstring(259, L'x'));
}

// Readers copying while a writer switches between two long paths as fast as it can never
// get a path made of both.
TEST(PublishedPath, ConcurrentReadersNeverSeeAMixedPath)
{
    static PublishedPath path;
    const std::wstring first = L"C:\\a\\" + std::wstring(250, L'a');
    const std::wstring second = L"D:\\b\\" + std::wstring(200, L'b');
    // Published before the readers start; an empty first read would otherwise count as mixed. Both
    // paths, 255 and 205 characters, stay below the cut.
    PublishPath(path, first.c_str());
    std::atomic<bool> stop{false};
    std::atomic<long> mixed{0}, reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            wchar_t copy[kPathChars];
            while (!stop.load()) {
                CopyPublishedPath(path, copy);
                if (copy != first && copy != second)
                    ++mixed;
                ++reads;
            }
        });
    }
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            PublishPath(path, (i % 2 ? first : second).c_str());
    });
    // The opposite parity makes the two writers compete with different paths.
    std::thread secondWriter([&] {
        for (int i = 0; i < 5000; ++i)
            PublishPath(path, (i % 2 ? second : first).c_str());
    });
    // The readers are stopped only after both writers are done, so they keep copying during the
    // whole writing.
    writer.join();
    secondWriter.join();
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(mixed.load(), 0) << "of " << reads.load() << " reads";
    // Without a single read, a count of zero mixed paths would prove nothing.
    EXPECT_GT(reads.load(), 0);
}
