/*
 * Arithmetic that turns the settings into positions for the text fields, the Menu button and its
 * plate. MenuButtonClock fills the box and menuY that PlateBehind then works from, so it must run
 * first.
 */
#include "clock/clock_layout.h"

double ClockFieldHeight(int32_t fontSize)
{
    return fontSize * 31.0 / 20.0;
}

ClockField ShadowOf(const ClockField &clock)
{
    return ClockField{clock.x + 1.5, clock.y + 2.0, clock.width, clock.height};
}

ClockField VictoryPanelClock(const ClockSettings &settings)
{
    double h = ClockFieldHeight(settings.fontSize);
    // Centred on x 218, with the bottom edge fixed as the font grows. Width 100, OffsetX -7,
    // OffsetY 6 and FontSize 18 give x 161, height 27.9 and y 91.1.
    return ClockField{218 - settings.width * 0.5 + settings.offsetX, 115 - h - 2 + settings.offsetY,
                      static_cast<double>(settings.width), h};
}

ClockField MinimapClock(const ClockSettings &settings)
{
    double h = ClockFieldHeight(settings.fontSize);
    return ClockField{settings.offsetX + 4.0, -4 - h + settings.offsetY, 100.0, h};
}

double MenuButtonY(const ClockSettings &settings)
{
    return settings.place == kPlaceUnder ? kMenuButtonY - settings.raise : kMenuButtonY;
}

MenuClockLayout MenuButtonClock(const ClockSettings &settings, bool hasLabel)
{
    double h = ClockFieldHeight(settings.fontSize);
    MenuClockLayout layout{};
    layout.menuY = MenuButtonY(settings);
    if (settings.place == kPlaceMenu) {
        double x = settings.offsetX + (hasLabel ? 113.7 : 143.7);
        // Centres the field in a band 31 high; the box stays zero for this place.
        double y = layout.menuY + 23 + (31 - h) * 0.5 - 3 + settings.offsetY;
        layout.field = ClockField{x, y, 90.0, h};
        return layout;
    }
    if (settings.place == kPlaceLeft) {
        layout.boxX = settings.offsetX + 27.95 - settings.gap - settings.width;
        layout.boxY = -4.0 + settings.offsetY;
    } else {
        layout.boxX = settings.offsetX + 27.95;
        // Raise lifts the box by as much as MenuButtonY lifts the button.
        layout.boxY = static_cast<double>(settings.gap) + 44 - settings.raise + settings.offsetY;
    }
    layout.field = ClockField{layout.boxX, layout.boxY + (settings.height - h) * 0.5 + settings.textY,
                              static_cast<double>(settings.width), h};
    return layout;
}

PlateLayout PlateBehind(const ClockSettings &settings, const MenuClockLayout &layout)
{
    double scaleX = settings.width / 184.0;
    double scaleY = settings.height / 48.0;
    // The plate is a child of the button, so menuY is taken off. With boxX 27.95 and width 184, x
    // comes to 0.
    return PlateLayout{layout.boxX - 12.7 - 15.25 * scaleX, layout.boxY - layout.menuY - 5.6 * scaleY, scaleX, scaleY};
}
