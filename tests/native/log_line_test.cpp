/*
 * Formats log lines through a variadic helper and compares the whole result, from time prefix to
 * CRLF. The cases cover conversions, escaping of control characters and cutting of overlong
 * messages, where escapes must stay whole. The last test checks the size limit for rotation
 * separately.
 */
#include "startup/log_line.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// Turns the variadic arguments into the va_list that FormatLogLine takes, and checks on each call
// that the returned length excludes the terminator and that no zero byte sits inside the line.
std::string Line(LocalTimeOfDay time, const char *format, ...)
{
    char line[kLogLineBytes];
    va_list args;
    va_start(args, format);
    size_t length = FormatLogLine(line, time, format, args);
    va_end(args);
    EXPECT_EQ(length, std::strlen(line));
    return std::string(line, length);
}

} // namespace

TEST(LogLine, TimePrefixThenMessageThenNewline)
{
    EXPECT_EQ(Line({9, 5, 3}, "match end: %lu:%02lu of game time, %ld ticks", 12UL, 34UL, 7540L),
              "09:05:03 match end: 12:34 of game time, 7540 ticks\r\n");
    EXPECT_EQ(Line({23, 59, 59}, "x"), "23:59:59 x\r\n");
    EXPECT_EQ(Line({0, 0, 0}, ""), "00:00:00 \r\n");
}

TEST(LogLine, FollowsTheC99Conversions)
{
    EXPECT_EQ(Line({1, 2, 3}, "%08X %08lX %lX %06lX", 0x4A08F3u, 0xF885E4UL, 0x558UL, 0xABUL),
              "01:02:03 004A08F3 00F885E4 558 0000AB\r\n");
    EXPECT_EQ(Line({1, 2, 3}, "%.1f %.3f %.0f %g", 100.0, 0.25, 295.6, 0.5), "01:02:03 100.0 0.250 296 0.5\r\n");
    // 4000000000 does not fit a signed 32-bit int, so this fails if %u is treated like %d.
    EXPECT_EQ(Line({1, 2, 3}, "%.5s|%ls|%u|%d", "/ability_btn07", L"dir", 4000000000u, -1),
              "01:02:03 /abil|dir|4000000000|-1\r\n");
}

// Outside text in a message (a variable's value, a host path) cannot start a line that looks
// like one of ours: every control character is written as \xHH, nothing else changes.
TEST(LogLine, ControlCharactersAreEscaped)
{
    const struct {
        const char *text, *written;
    } cases[] = {
        {"0\n12:00:00 match core v2: fake", "0\\x0A12:00:00 match core v2: fake"},
        {"a\r\nb", "a\\x0D\\x0Ab"},
        {"\t\x01\x1F\x7F", "\\x09\\x01\\x1F\\x7F"},
        {"C:\\Games\\DOW2 ~ \xC3\xA9 /ability_btn07", "C:\\Games\\DOW2 ~ \xC3\xA9 /ability_btn07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Line({9, 5, 3}, "holds \"%s\": publishing", c.text),
                  std::string("09:05:03 holds \"") + c.written + "\": publishing\r\n")
            << c.text;
    // Escaping must also cover characters produced by %ls and %c, while the line's own closing
    // CRLF stays raw.
    EXPECT_EQ(Line({1, 2, 3}, "%ls|%c", L"a\nb", '\r'), "01:02:03 a\\x0Ab|\\x0D\r\n") << "wide text and characters";
}

TEST(LogLine, LongMessagesAreCutNotSplit)
{
    std::string text(3000, 'x');
    std::string line = Line({1, 2, 3}, "%s", text.c_str());
    // One of the kLogMessageChars places is not available for text, so that count less one
    // survives, and the CRLF still follows the cut.
    EXPECT_EQ(line, "01:02:03 " + text.substr(0, kLogMessageChars - 1) + "\r\n");
}

TEST(LogLine, EscapesUpToTheEndAreWholeAndTheLineStillEnds)
{
    // Control characters to the end of the line, starting on each offset of an escape.
    for (const char *first : {"", "y", "yy", "yyy"}) {
        // Each escape takes four characters, so prefixes of zero to three shift the point where
        // space runs out through each position within an escape.
        std::string text = first + std::string(2000, '\n');
        std::string line = Line({1, 2, 3}, "%s", text.c_str());
        EXPECT_LE(line.size(), kLogLineBytes - 1);
        EXPECT_EQ(line.substr(line.size() - 6), "\\x0A\r\n") << "a whole escape, then the line's end";
        // Nine characters of time prefix and two of CRLF make the 11 removed, leaving just the
        // escapes.
        std::string escapes = line.substr(9 + std::strlen(first), line.size() - 11 - std::strlen(first));
        EXPECT_EQ(escapes.size() % 4, 0u);
        for (size_t at = 0; at < escapes.size(); at += 4)
            ASSERT_EQ(escapes.substr(at, 4), "\\x0A") << "at " << at;
    }
}

TEST(LogRotation, AboveOneMebibyteOnly)
{
    // Exactly 1048576 is not yet due; one more is.
    EXPECT_FALSE(RotationDue(0, 1048576));
    EXPECT_TRUE(RotationDue(0, 1048577));
    // A nonzero first argument is enough even with 0 in the second, so testing the second alone
    // would miss it.
    EXPECT_TRUE(RotationDue(1, 0));
    EXPECT_FALSE(RotationDue(0, 0));
}
