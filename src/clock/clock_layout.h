#pragma once

#include "clock/clock_settings.h"

// Where the clock's two text fields go in a host movie, in the movie's stage coordinates.
struct ClockField {
    double x;
    double y;
    double width;
    double height;
};

// The Menu button movie: the button's height, the clock's box and its text fields.
struct MenuClockLayout {
    double menuY;  // "_root.menu_btn._y"
    double boxX;   // Under and Left only
    double boxY;
    ClockField field;
};

// The plate behind the box, in the Menu button's own coordinates, scaled from its 184 by 48.
struct PlateLayout {
    double x;
    double y;
    double scaleX;
    double scaleY;
};

constexpr double kMenuButtonY = -9.6;  // the Menu button's own place, restored on release
constexpr double kMenuLabelX = 25.0;   // the label's own place
constexpr double kMenuLabelShiftedX = -5.0;  // while a clock inside the Menu button shows

// Both fields are FontSize * 31 / 20 high.
double ClockFieldHeight(int32_t fontSize);
// The shadow lies 1.5 right of and 2.0 below the clock, at the same size.
ClockField ShadowOf(const ClockField &clock);

// "_root.menu_btn._y" while the Menu button movie holds the clock: raised for Under only.
double MenuButtonY(const ClockSettings &settings);
ClockField VictoryPanelClock(const ClockSettings &settings);
ClockField MinimapClock(const ClockSettings &settings);
// Places Under, Left and Menu; `hasLabel` moves a Menu clock 30 further left, after the label.
MenuClockLayout MenuButtonClock(const ClockSettings &settings, bool hasLabel);
PlateLayout PlateBehind(const ClockSettings &settings, const MenuClockLayout &layout);
