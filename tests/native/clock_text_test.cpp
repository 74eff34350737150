/*
 * Checks the texts the clock shows: game time in milliseconds as minutes or hours, the form and
 * alignment a place gives it, and the markup around it and its shadow.
 */
#include "clock/clock_text.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ClockText, GameTimeAsTheClockShowsIt)
{
    struct Case {
        uint32_t ms;
        const char *want;
    };
    // Milliseconds are cut, not rounded: 3599999 is still 59:59. The largest 32-bit value is
    // 4294967 seconds, that is 1193 hours, 2 minutes and 47 seconds, so kClockTimeChars needs room
    // for ten characters and the terminator.
    const Case cases[] = {
        {0, "00:00"},          {999, "00:00"},        {754000, "12:34"},         {3599999, "59:59"},
        {3600000, "1:00:00"},  {36061000, "10:01:01"}, {4294967295u, "1193:02:47"},
    };
    for (const Case &c : cases) {
        char text[kClockTimeChars];
        // No zero is left in the buffer, so the terminator has to come from FormatClockTime.
        std::memset(text, 'x', sizeof text);
        FormatClockTime(text, c.ms);
        EXPECT_STREQ(text, c.want) << c.ms << " ms";
    }
}

TEST(ClockText, WrappedAndAlignedByPlace)
{
    struct Case {
        int32_t place;
        const char *text;
        const char *align;
    };
    const Case cases[] = {
        {kPlaceMenu, "(12:34)", "left"},   {kPlaceMinimap, "12:34", "left"}, {kPlaceUnder, "12:34", "center"},
        {kPlaceLeft, "12:34", "center"},   {kPlaceTop, "12:34", "center"},
    };
    for (const Case &c : cases) {
        char wrapped[kClockWrappedChars];
        EXPECT_STREQ(WrapClockTime(wrapped, c.place, "12:34"), c.align) << "place " << c.place;
        EXPECT_STREQ(wrapped, c.text) << "place " << c.place;
    }
}

TEST(ClockText, MarkupOfTheClockAndItsShadow)
{
    char markup[kClockMarkupChars];
    // The top byte of the colour is dropped: 0xFFCAF9FF is written as #CAF9FF.
    FormatClockMarkup(markup, "center", 18, 0xFFCAF9FFu, "1:00:00");
    EXPECT_STREQ(markup,
                 "<p align=\"center\"><font face=\"$TitleFont\" size=\"18\" color=\"#CAF9FF\">1:00:00</font></p>");
    FormatClockMarkup(markup, "left", 10, 0xFF00FF00u, "(00:05)");
    EXPECT_STREQ(markup,
                 "<p align=\"left\"><font face=\"$TitleFont\" size=\"10\" color=\"#00FF00\">(00:05)</font></p>");
    FormatShadowMarkup(markup, "left", 40, "(00:05)");
    EXPECT_STREQ(markup,
                 "<p align=\"left\"><font face=\"$TitleFont\" size=\"40\" color=\"#000000\">(00:05)</font></p>");
}

TEST(ClockText, HiddenLineMinutesAreNotWrappedAtTheHour)
{
    // 4503 seconds are 75 minutes and 3 seconds; the minutes run on past 59.
    EXPECT_EQ(GameMinutes(4503000), 75ul);
    EXPECT_EQ(GameSecondsOfMinute(4503000), 3ul);
    EXPECT_EQ(GameMinutes(59999), 0ul);
    EXPECT_EQ(GameSecondsOfMinute(59999), 59ul);
}
