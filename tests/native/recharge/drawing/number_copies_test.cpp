#include "recharge/drawing/number_copies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

RechargeSettings Settings(uint32_t color = kGameColor, int32_t soonSeconds = 0, uint32_t soonColor = 0xFF3030)
{
    return RechargeSettings{1, 26, color, 0, soonSeconds, soonColor, 0, 0, 0};
}

// The colour a number of these seconds is drawn in: the copy's, or the game's own.
std::string ColorOf(const RechargeSettings &settings, int32_t seconds, bool coloredEver)
{
    NumberCopy copy = CopyForSeconds(settings, seconds, coloredEver);
    uint32_t color = ColorOfCopy(copy, settings);
    char text[40];
    std::snprintf(text, sizeof text, "%s %s", CopyName(copy),
                  color == kKeptColor ? "game" : (std::to_string(color >> 16) + "," + std::to_string(color >> 8 & 0xFF) +
                                                  "," + std::to_string(color & 0xFF))
                                                     .c_str());
    return text;
}

} // namespace

// The decision of which colour a number takes, at the edges of SoonSeconds and for each Color.
TEST(NumberColor, TheCopyAndColourOfEachNumber)
{
    struct Case {
        const char *what;
        RechargeSettings settings;
        int32_t seconds;
        bool coloredEver;
        const char *want;
    } cases[] = {
        {"defaults", Settings(), 5, false, "ov_cd game"},
        {"defaults, one second", Settings(), 1, false, "ov_cd game"},
        {"above SoonSeconds", Settings(kGameColor, 5), 6, false, "ov_cd game"},
        {"at SoonSeconds", Settings(kGameColor, 5), 5, false, "ov_cd_soon 255,48,48"},
        {"under SoonSeconds", Settings(kGameColor, 5), 1, false, "ov_cd_soon 255,48,48"},
        {"SoonSeconds 60, at 1:00", Settings(kGameColor, 60), 60, false, "ov_cd_soon 255,48,48"},
        {"SoonSeconds 60, at 1:01", Settings(kGameColor, 60), 61, false, "ov_cd game"},
        {"Color above SoonSeconds", Settings(0x00FF00, 5), 9, false, "ov_cd 0,255,0"},
        {"Color at SoonSeconds", Settings(0x00FF00, 5), 5, true, "ov_cd_soon 255,48,48"},
        {"SoonColor white is white", Settings(kGameColor, 5, 0xFFFFFF), 3, false, "ov_cd_soon 255,255,255"},
        {"SoonColor black", Settings(kGameColor, 5, 0), 3, false, "ov_cd_soon 0,0,0"},
        {"the game's colour once ov_cd was coloured", Settings(), 9, true, "ov_cd_own game"},
        {"the game's colour, never coloured", Settings(), 9, false, "ov_cd game"},
        {"Color again after the game's", Settings(0x0000FF), 9, true, "ov_cd 0,0,255"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorOf(c.settings, c.seconds, c.coloredEver), c.want) << c.what;
    EXPECT_FALSE(IsSoon(Settings(kGameColor, 5), 0)) << "no number is no soon number";
}

// One button through two recharges of 12 s with SoonSeconds 5: the last five seconds in the
// soon copy, and the next recharge back in the copy that never took a colour.
TEST(NumberColor, TheNextRechargeIsBackInTheGamesColour)
{
    RechargeSettings settings = Settings(kGameColor, 5);
    std::vector<std::string> seen;
    for (int recharge = 0; recharge < 2; ++recharge)
        for (int32_t seconds = 12; seconds >= 1; --seconds)
            seen.push_back(ColorOf(settings, seconds, false));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i % 12 < 7 ? "ov_cd game" : "ov_cd_soon 255,48,48") << 12 - i % 12 << " s";
}

// What a copy there needs after an edit: placed again for another digit size, coloured again
// for another colour, never "uncoloured" (a copy given a colour is not drawn in for the game's).
TEST(NumberColor, ChangesForACopyAfterAnEdit)
{
    RechargeSettings now = Settings(0x00FF00, 5, 0xFF3030);
    now.digitSize = 30;
    struct Case {
        const char *what;
        CopyState state;
        NumberCopy copy;
        bool place, color;
    } cases[] = {
        {"as made", {1, 30, 0x00FF00}, kCopyColored, false, false},
        {"another size", {1, 26, 0x00FF00}, kCopyColored, true, false},
        {"another colour", {1, 30, 0xFF0000}, kCopyColored, false, true},
        {"never coloured, Color now set", {1, 30, kKeptColor}, kCopyColored, false, true},
        {"found, nothing known", {1, 0, kUnknownColor}, kCopyColored, true, true},
        {"the soon copy, another SoonColor", {1, 30, 0x0000FF}, kCopySoon, false, true},
        {"the kept copy is never coloured", {1, 30, kKeptColor}, kCopyKept, false, false},
    };
    for (const Case &c : cases) {
        CopyChanges changes = ChangesForCopy(c.state, c.copy, now);
        EXPECT_EQ(changes.place, c.place) << c.what;
        EXPECT_EQ(changes.color, c.color) << c.what;
    }
    RechargeSettings game = Settings();
    CopyChanges back = ChangesForCopy(CopyState{1, 26, 0x00FF00}, kCopyColored, game);
    EXPECT_FALSE(back.color) << "Color FFFFFF sends no colour: the game's own cannot be sent";
}

// The size each copy takes: the soon copy SoonSize where it is set, every other DigitSize; each
// placed for its size as DigitSize places it.
TEST(NumberSize, TheSizeEachCopyTakes)
{
    struct Case {
        int32_t digitSize, soonSize;
        NumberCopy copy;
        int32_t size;
    } cases[] = {
        {26, 0, kCopySoon, 26},     {26, 36, kCopySoon, 36},    {26, 36, kCopyColored, 26},
        {26, 36, kCopyKept, 26},    {40, 12, kCopySoon, 12},    {40, 12, kCopyColored, 40},
        {12, 0, kCopySoon, 12},
    };
    for (const Case &c : cases) {
        RechargeSettings settings = Settings(kGameColor, 5);
        settings.digitSize = c.digitSize;
        settings.soonSize = c.soonSize;
        EXPECT_EQ(DigitSizeOfCopy(c.copy, settings), c.size)
            << CopyName(c.copy) << ", DigitSize=" << c.digitSize << " SoonSize=" << c.soonSize;
    }
}

// An edit of SoonSize reaches the soon copy alone, once; a soon copy found after it is placed
// again, one found while nothing changed is taken as made at SoonSize.
TEST(NumberSize, ASoonSizeEditReachesTheSoonCopy)
{
    RechargeSettings settings = Settings(kGameColor, 5);
    settings.soonSize = 36;
    EXPECT_TRUE(ChangesForCopy(CopyState{1, 26, 0xFF3030}, kCopySoon, settings).place) << "made at DigitSize before";
    EXPECT_FALSE(ChangesForCopy(CopyState{1, 36, 0xFF3030}, kCopySoon, settings).place) << "placed for it once";
    EXPECT_FALSE(ChangesForCopy(CopyState{1, 26, kKeptColor}, kCopyColored, settings).place) << "ov_cd stays";
    EXPECT_EQ(FoundCopy(kCopySoon, settings, false).digitSize, 36);
    EXPECT_EQ(FoundCopy(kCopyColored, settings, false).digitSize, 26);
    EXPECT_EQ(FoundCopy(kCopySoon, settings, true).digitSize, 0) << "after an edit: not known";
    settings.soonSize = 0;
    EXPECT_TRUE(ChangesForCopy(CopyState{1, 36, 0xFF3030}, kCopySoon, settings).place) << "back to DigitSize";
}

// A copy found in a movie: as made with the settings in force while they never changed, else
// to be placed and coloured again.
TEST(NumberColor, ACopyFoundInAMovie)
{
    RechargeSettings settings = Settings(0x00FF00, 5, 0xFF3030);
    CopyState trusted = FoundCopy(kCopyColored, settings, false);
    EXPECT_EQ(trusted.made, 1);
    EXPECT_EQ(trusted.digitSize, 26);
    EXPECT_EQ(trusted.color, 0x00FF00u);
    CopyChanges none = ChangesForCopy(trusted, kCopyColored, settings);
    EXPECT_FALSE(none.place || none.color);
    CopyState unknown = FoundCopy(kCopySoon, settings, true);
    CopyChanges all = ChangesForCopy(unknown, kCopySoon, settings);
    EXPECT_TRUE(all.place && all.color);
    CopyChanges kept = ChangesForCopy(FoundCopy(kCopyKept, settings, true), kCopyKept, settings);
    EXPECT_TRUE(kept.place && !kept.color);
}
