/*
 * Checks where the clock's text field, its shadow, its plate and the Menu button go for each
 * place, from settings alone. MenuButtonClock yields the box and field that ShadowOf and
 * PlateBehind then build on, so a wrong box shows up in both. The victory panel and minimap clocks
 * are computed separately. Expected values are often written as sums to show which setting
 * contributes what.
 */
#include "clock/clock_layout.h"

#include <gtest/gtest.h>

namespace {

// The values are matched to the fields of ClockSettings by position, so a field inserted in the
// middle shifts the later ones here.
constexpr ClockSettings kTop = {1, kPlaceTop, 18, 1, 0, 0xFFFFFFFFu, 1, 0, 100, 30, -7, 6, 0, 5, 85, 1};
constexpr ClockSettings kLeft = {1, kPlaceLeft, 20, 1, 0, 0xFFCAF9FFu, 1, 6, 184, 48, 0, 0, 0, 5, 85, 1};
constexpr ClockSettings kUnder = {1, kPlaceUnder, 18, 1, 0, 0xFFCAF9FFu, 1, 0, 100, 30, 0, 0, 0, 5, 85, 1};

// Works on a copy, leaving the shared defaults as they are. A plain function pointer accepts only
// lambdas without captures.
ClockSettings Changed(ClockSettings settings, void (*change)(ClockSettings &))
{
    change(settings);
    return settings;
}

} // namespace

TEST(ClockLayout, FieldHeightFollowsTheFontSize)
{
    // The height is 1.55 times the font size: 18 gives 27.9.
    EXPECT_DOUBLE_EQ(ClockFieldHeight(20), 31.0);
    EXPECT_DOUBLE_EQ(ClockFieldHeight(10), 15.5);
    EXPECT_DOUBLE_EQ(ClockFieldHeight(18), 27.9);
    EXPECT_DOUBLE_EQ(ClockFieldHeight(40), 62.0);
}

TEST(ClockLayout, TopDefaultsInTheVictoryPointMovie)
{
    ClockField clock = VictoryPanelClock(kTop);
    // Centred on 218: 218 - 100 / 2 - 7 = 161. The bottom edge hangs from 115: 115 - 27.9 - 2 + 6
    // = 91.1, so a larger font grows upwards.
    EXPECT_DOUBLE_EQ(clock.x, 161.0);
    EXPECT_NEAR(clock.y, 91.1, 1e-9);
    EXPECT_DOUBLE_EQ(clock.width, 100.0);
    EXPECT_DOUBLE_EQ(clock.height, 27.9);
    ClockField wide = VictoryPanelClock(Changed(kTop, [](ClockSettings &s) {
        s.width = 301;
        s.offsetX = 10;
        s.offsetY = -20;
        s.fontSize = 20;
    }));
    EXPECT_DOUBLE_EQ(wide.x, 218 - 150.5 + 10);
    EXPECT_DOUBLE_EQ(wide.y, 115 - 31 - 2 - 20);
    EXPECT_DOUBLE_EQ(wide.width, 301.0);
}

TEST(ClockLayout, LeftDefaultsBesideTheMenuButton)
{
    MenuClockLayout layout = MenuButtonClock(kLeft, true);
    EXPECT_DOUBLE_EQ(layout.menuY, -9.6);
    // The box ends a gap of 6 before 27.95: 27.95 - 6 - 184 = -162.05.
    EXPECT_NEAR(layout.boxX, -162.05, 1e-9);
    EXPECT_DOUBLE_EQ(layout.boxY, -4.0);
    EXPECT_NEAR(layout.field.x, -162.05, 1e-9);
    // Centred in the box and then moved by textY: -4 + (48 - 31) / 2 + 5 = 9.5.
    EXPECT_DOUBLE_EQ(layout.field.y, 9.5);
    EXPECT_DOUBLE_EQ(layout.field.width, 184.0);
    EXPECT_DOUBLE_EQ(layout.field.height, 31.0);
    ClockField shadow = ShadowOf(layout.field);
    // The shadow is the same field moved by 1.5 and 2.
    EXPECT_NEAR(shadow.x, -160.55, 1e-9);
    EXPECT_DOUBLE_EQ(shadow.y, 11.5);
    EXPECT_DOUBLE_EQ(shadow.width, 184.0);
    EXPECT_DOUBLE_EQ(shadow.height, 31.0);
    PlateLayout plate = PlateBehind(kLeft, layout);
    EXPECT_DOUBLE_EQ(plate.scaleX, 1.0);
    EXPECT_DOUBLE_EQ(plate.scaleY, 1.0);
    // The plate's margins scale with it: -162.05 - 12.7 - 15.25 = -190 at full width.
    EXPECT_NEAR(plate.x, -190.0, 1e-9);
    EXPECT_NEAR(plate.y, 0.0, 1e-9);
}

TEST(ClockLayout, UnderTheMenuButtonRaisedAndShifted)
{
    ClockSettings settings = Changed(kUnder, [](ClockSettings &s) {
        s.raise = 5;
        s.gap = 2;
        s.offsetX = -3;
        s.offsetY = 3;
        s.textY = -2;
    });
    MenuClockLayout layout = MenuButtonClock(settings, false);
    // Raising by 5 moves the button itself, from -9.6 to -14.6.
    EXPECT_DOUBLE_EQ(layout.menuY, -14.6);
    EXPECT_DOUBLE_EQ(layout.boxX, 24.95);
    EXPECT_DOUBLE_EQ(layout.boxY, 44.0);
    EXPECT_NEAR(layout.field.y, 44.0 + (30 - 27.9) * 0.5 - 2, 1e-9);
    EXPECT_DOUBLE_EQ(layout.field.width, 100.0);
    PlateLayout plate = PlateBehind(settings, layout);
    EXPECT_DOUBLE_EQ(plate.scaleX, 100.0 / 184);
    EXPECT_DOUBLE_EQ(plate.scaleY, 0.625);
    EXPECT_NEAR(plate.x, 24.95 - 12.7 - 15.25 * 100.0 / 184, 1e-9);
    // Subtracting the button's own -14.6 turns the box position into the button's coordinates; the
    // margin of 5.6 shrinks with the height scale, 5.6 * 0.625 = 3.5.
    EXPECT_NEAR(plate.y, 44.0 + 14.6 - 3.5, 1e-9) << "in the Menu button's own coordinates";
}

TEST(ClockLayout, InsideTheMenuButtonAfterItsLabel)
{
    ClockSettings menu = Changed(kUnder, [](ClockSettings &s) {
        s.place = kPlaceMenu;
        s.fontSize = 20;
        s.raise = 7;  // raises only an Under clock
    });
    MenuClockLayout withLabel = MenuButtonClock(menu, true);
    EXPECT_DOUBLE_EQ(withLabel.menuY, -9.6);
    EXPECT_DOUBLE_EQ(withLabel.field.x, 113.7);
    EXPECT_NEAR(withLabel.field.y, -9.6 + 23 - 3, 1e-9);
    // The width is fixed here too: the settings ask for 100.
    EXPECT_DOUBLE_EQ(withLabel.field.width, 90.0);
    MenuClockLayout withoutLabel = MenuButtonClock(Changed(menu, [](ClockSettings &s) {
        s.offsetX = 2;
        s.offsetY = -1;
        s.fontSize = 10;
    }), false);
    EXPECT_DOUBLE_EQ(withoutLabel.field.x, 145.7);
    // A smaller font is centred on the height of size 20, which is 31: (31 - 15.5) / 2 = 7.75
    // lower, giving 17.15 in all.
    EXPECT_NEAR(withoutLabel.field.y, -9.6 + 23 + (31 - 15.5) * 0.5 - 3 - 1, 1e-9);
}

TEST(ClockLayout, MinimapCornerIsAlways100Wide)
{
    ClockSettings minimap = Changed(kUnder, [](ClockSettings &s) {
        s.place = kPlaceMinimap;
        s.width = 300;
        s.offsetX = 6;
        s.offsetY = -2;
    });
    ClockField clock = MinimapClock(minimap);
    EXPECT_DOUBLE_EQ(clock.x, 10.0);
    // The field sits above the corner, so its height is subtracted: -4 - 27.9 - 2 = -33.9. The
    // offsets still apply although the width setting of 300 does not.
    EXPECT_NEAR(clock.y, -4 - 27.9 - 2, 1e-9);
    EXPECT_DOUBLE_EQ(clock.width, 100.0);
}
