#include "startup/log_line.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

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
    EXPECT_EQ(Line({1, 2, 3}, "%.5s|%ls|%u|%d", "/ability_btn07", L"dir", 4000000000u, -1),
              "01:02:03 /abil|dir|4000000000|-1\r\n");
}

TEST(LogLine, LineFeedsAsATextFileWritesThem)
{
    EXPECT_EQ(Line({1, 2, 3}, "a\nb%s", "\n"), "01:02:03 a\r\nb\r\n\r\n");
}

TEST(LogLine, LongMessageIsCutAndItsLineStillEnds)
{
    std::string longText(5000, 'x');
    std::string line = Line({1, 2, 3}, "%s", longText.c_str());
    EXPECT_EQ(line.substr(0, 9), "01:02:03 ");
    EXPECT_LE(line.size(), kLogLineBytes - 1);
    EXPECT_EQ(line.substr(line.size() - 3), "x\r\n");
    // Line feeds up to the end, starting on either parity of the buffer.
    for (const char *first : {"", "y"}) {
        std::string feeds = first + std::string(5000, '\n');
        line = Line({1, 2, 3}, "%s", feeds.c_str());
        EXPECT_LE(line.size(), kLogLineBytes - 1);
        EXPECT_EQ(line.find_first_not_of("\r\n", 9 + std::strlen(first)), std::string::npos);
        EXPECT_EQ(line.substr(line.size() - 4), "\r\n\r\n") << "whole CR LF pairs";
    }
}

TEST(LogRotation, AboveOneMebibyteOnly)
{
    EXPECT_FALSE(RotationDue(0, 1048576));
    EXPECT_TRUE(RotationDue(0, 1048577));
    EXPECT_TRUE(RotationDue(1, 0));
    EXPECT_FALSE(RotationDue(0, 0));
}
