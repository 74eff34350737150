/*
 * Checks the bounded text helpers: output is cut to the buffer and terminated, and FormatBounded
 * returns the length the whole text would have had.
 */
#include "startup/format_bounded.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FormatBounded, CutsTerminatesAndReturnsTheFullLength)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The whole text, ability_btn07.ov_cd, has 19 characters; eight places keep seven of them and
    // the terminator.
    EXPECT_EQ(FormatBounded(buffer, sizeof buffer, "ability_btn%02d.ov_cd", 7), 19);
    EXPECT_STREQ(buffer, "ability");
}

TEST(FormatBounded, TextThatFitsIsWhole)
{
    char buffer[16];
    EXPECT_EQ(FormatBounded(buffer, sizeof buffer, "%d:%02d", 1, 40), 4);
    EXPECT_STREQ(buffer, "1:40");
    // The size counts the terminator, so four characters need 5.
    EXPECT_EQ(FormatBounded(buffer, 5, "%s", "1:40"), 4) << "exactly filling the buffer";
    EXPECT_STREQ(buffer, "1:40");
}

TEST(FormatBounded, ZeroSizeWritesNothing)
{
    char buffer[4] = {'a', 'b', 'c', '\0'};
    EXPECT_EQ(FormatBounded(buffer, 0, "%s", "long text"), 9);
    EXPECT_STREQ(buffer, "abc");
}

TEST(WideBounded, CopyAndAppendCutAtTheBuffer)
{
    wchar_t buffer[8];
    CopyWideBounded(buffer, 8, L"C:\\Games\\");
    EXPECT_STREQ(buffer, L"C:\\Game");
    CopyWideBounded(buffer, 8, L"C:\\");
    // The size is that of the whole buffer, not of the room left: after three characters, four
    // more fit before the terminator.
    AppendWideBounded(buffer, 8, L"Quellin.ini");
    EXPECT_STREQ(buffer, L"C:\\Quel");
    CopyWideBounded(buffer, 8, nullptr);
    EXPECT_STREQ(buffer, L"");
}
