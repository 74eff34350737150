#include "clock/clock_drawing.h"

#include <cstring>

#include "clock/clock_frame.h"
#include "clock/clock_layout.h"
#include "clock/clock_settings.h"
#include "clock/clock_text.h"
#include "core/match_core.h"
#include "movie/hud_movie.h"
#include "startup/format_bounded.h"
#include "startup/text_log.h"

namespace {

HudMovie *g_clockMovie;
HudMovie *g_hostMovies[kClockHostCount];
int32_t g_clockShown = -1;
uint32_t g_lastClockCheck;
char g_lastClockText[kClockTimeChars];
char g_menuLabel[32];

constexpr char kPlate[] = "menu_btn.ov_plate";

void SetPathBoolean(HudMovie *movie, const char *path, bool flag)
{
    MovieValue value;
    SetPathValue(movie, path, SetBoolean(value, flag));
}

void SetPathNumber(HudMovie *movie, const char *path, double number)
{
    MovieValue value;
    SetPathValue(movie, path, SetNumber(value, number));
}

void SetFieldsVisible(HudMovie *movie, bool clock, bool shadow)
{
    SetPathBoolean(movie, "_root.ov_clock._visible", clock);
    SetPathBoolean(movie, "_root.ov_clock_sh._visible", shadow);
}

const char *Presence(HudMovie *movie)
{
    return MovieInstanceExists(movie, "ov_clock") ? "ok" : "NOT THERE - no clock";
}

void SetMenuLabelX(HudMovie *movie, double x)
{
    char path[64];
    FormatBounded(path, sizeof path, "_root.%s._x", g_menuLabel);
    SetPathNumber(movie, path, x);
}

bool ClockPlaceHasPlate(int32_t place)
{
    return place == kPlaceUnder || place == kPlaceLeft;
}

// One of the two text fields at the movie's root; a failure is logged for the Menu button
// and victory point movies only.
void MakeField(HudMovie *movie, ClockHost host, const char *name, double depth, const ClockField &at, bool shadow)
{
    MovieValue args[6];
    SetString(args[0], name);
    SetNumber(args[1], depth);
    SetNumber(args[2], at.x);
    SetNumber(args[3], at.y);
    SetNumber(args[4], at.width);
    SetNumber(args[5], at.height);
    bool made = CallFunction(movie, "_root.createTextField", nullptr, args, 6);
    char path[64];
    FormatBounded(path, sizeof path, "_root.%s.html", name);
    SetPathBoolean(movie, path, true);
    FormatBounded(path, sizeof path, "_root.%s.selectable", name);
    SetPathBoolean(movie, path, false);
    if (shadow) {
        FormatBounded(path, sizeof path, "_root.%s._alpha", name);
        SetPathNumber(movie, path, g_clockSettings.shadow ? 70.0 : 0.0);
    }
    if (made)
        return;
    if (host == kHostMenuButton)
        MatchLogWrite("Menu button movie %p: createTextField %s failed", static_cast<void *>(movie), name);
    else if (host == kHostVictoryPanel)
        MatchLogWrite("victory point movie %p: createTextField %s failed", static_cast<void *>(movie), name);
}

void MakeFields(HudMovie *movie, ClockHost host, const ClockField &clock)
{
    MakeField(movie, host, "ov_clock_sh", 16000.0, ShadowOf(clock), true);
    MakeField(movie, host, "ov_clock", 16001.0, clock, false);
}

// The first "menu_btn.instance<n>" that exists is the Menu button's label.
void FindMenuLabel(HudMovie *movie)
{
    g_menuLabel[0] = '\0';
    for (int n = 1; n <= 300; ++n) {
        char path[32];
        FormatBounded(path, sizeof path, "menu_btn.instance%d", n);
        if (MovieInstanceExists(movie, path)) {
            std::memcpy(g_menuLabel, path, sizeof path);
            break;
        }
    }
    MatchLogWrite("Menu label: %s", g_menuLabel[0] ? g_menuLabel : "not found - the time goes right of it");
}

void PlaceThePlate(HudMovie *movie, const ClockSettings &settings, const MenuClockLayout &layout)
{
    if (!MovieInstanceExists(movie, kPlate))
        MatchLogWrite("plate: copy of the Menu button's background %s",
                      MovieDuplicateClip(movie, "/menu_btn/up", "ov_plate") ? "made" : "NOT made");
    PlateLayout plate = PlateBehind(settings, layout);
    MatchLogWrite("clock at %.1f,%.1f %gx%g on the stage (%s the Menu button), text size %d", layout.boxX, layout.boxY,
                  static_cast<double>(settings.width), static_cast<double>(settings.height),
                  settings.place == kPlaceLeft ? "left of" : "under", static_cast<int>(settings.fontSize));
    MovieSetPosition(movie, kPlate, plate.x, plate.y);
    MovieSetScale(movie, kPlate, plate.scaleX, plate.scaleY);
    SetPathNumber(movie, "_root.menu_btn.ov_plate._alpha", settings.plateAlpha);
}

void MakeMenuButtonClock(HudMovie *movie, const ClockSettings &settings)
{
    SetPathNumber(movie, "_root.menu_btn._y", MenuButtonY(settings));
    FindMenuLabel(movie);
    bool hasLabel = g_menuLabel[0] != '\0';
    MenuClockLayout layout = MenuButtonClock(settings, hasLabel);
    if (hasLabel)
        SetMenuLabelX(movie, settings.place == kPlaceMenu ? kMenuLabelShiftedX : kMenuLabelX);
    MakeFields(movie, kHostMenuButton, layout.field);
    MatchLogWrite("clock made in the Menu button movie %p: %s", static_cast<void *>(movie), Presence(movie));
    if (settings.plate && ClockPlaceHasPlate(settings.place))
        PlaceThePlate(movie, settings, layout);
    else if (MovieInstanceExists(movie, kPlate))
        MovieSetVisible(movie, kPlate, false);
}

void MakeClock(HudMovie *movie, ClockHost host)
{
    const ClockSettings &settings = g_clockSettings;
    if (host == kHostMenuButton) {
        MakeMenuButtonClock(movie, settings);
        return;
    }
    ClockField clock = host == kHostVictoryPanel ? VictoryPanelClock(settings) : MinimapClock(settings);
    MakeFields(movie, host, clock);
    if (host == kHostVictoryPanel)
        MatchLogWrite("clock made in the victory point movie %p at %.1f,%.1f %gx%.1f: %s", static_cast<void *>(movie),
                      clock.x, clock.y, static_cast<double>(settings.width), clock.height, Presence(movie));
    else
        MatchLogWrite("clock made in the minimap movie %p at %.1f,%.1f: %s", static_cast<void *>(movie), clock.x,
                      clock.y, Presence(movie));
}

void StartMaking(HudMovie *movie, ClockHost host, uint32_t now)
{
    g_clockMovie = movie;
    g_lastClockCheck = now;
    g_hostMovies[host] = movie;
    g_clockShown = -1;
    g_lastClockText[0] = '\0';
    MakeClock(movie, host);
}

void ChangeVisibility(HudMovie *movie, int32_t shown)
{
    if (shown) {
        MatchLogWrite("clock shown");
        g_clockShown = 1;
        SetFieldsVisible(movie, true, g_clockSettings.shadow == 1);
    } else {
        if (g_clockShown == 1) {
            uint32_t gameMs = MatchGameTimeMs();
            MatchLogWrite("clock hidden: match %lu:%02lu of game time", GameMinutes(gameMs),
                          GameSecondsOfMinute(gameMs));
            EndTopFallbackOnHide();
        }
        g_clockShown = 0;
        SetFieldsVisible(movie, false, false);
    }
    // With the place now in force, after a re-read the hiding may just have made.
    const ClockSettings &settings = g_clockSettings;
    if (settings.plate && ClockPlaceHasPlate(settings.place))
        MovieSetVisible(movie, kPlate, shown != 0);
    if (settings.place == kPlaceMenu && g_menuLabel[0])
        SetMenuLabelX(movie, shown ? kMenuLabelShiftedX : kMenuLabelX);
}

} // namespace

void ForgetClockMovie()
{
    g_clockMovie = nullptr;
}

void DrawClock(HudMovie *movie, ClockHost host, uint32_t now)
{
    int32_t mayShow = g_clockSettings.enabled ? ClockMayShow() : 0;
    if (g_clockMovie != movie) {
        StartMaking(movie, host, now);
    } else if (now - g_lastClockCheck > 3000) {
        g_lastClockCheck = now;
        if (!MovieInstanceExists(movie, "ov_clock"))
            StartMaking(movie, host, now);
    }
    if (g_clockShown != mayShow)
        ChangeVisibility(movie, mayShow);
    if (!mayShow)
        return;

    char time[kClockTimeChars];
    FormatClockTime(time, MatchGameTimeMs());
    if (std::strcmp(time, g_lastClockText) == 0)
        return;
    std::memcpy(g_lastClockText, time, sizeof time);
    const ClockSettings &settings = g_clockSettings;
    char wrapped[kClockWrappedChars];
    const char *align = WrapClockTime(wrapped, settings.place, time);
    char markup[kClockMarkupChars];
    MovieValue value;
    FormatShadowMarkup(markup, align, settings.fontSize, wrapped);
    SetPathValue(movie, "_root.ov_clock_sh.htmlText", SetString(value, markup));
    FormatClockMarkup(markup, align, settings.fontSize, settings.color, wrapped);
    SetPathValue(movie, "_root.ov_clock.htmlText", SetString(value, markup));
}

void ReleaseClock(HudMovie *movie, ClockHost host)
{
    if (g_hostMovies[host] != movie)
        return;
    SetFieldsVisible(movie, false, false);
    if (host == kHostMenuButton) {
        if (MovieInstanceExists(movie, kPlate))
            MovieSetVisible(movie, kPlate, false);
        SetPathNumber(movie, "_root.menu_btn._y", kMenuButtonY);
        if (g_menuLabel[0])
            SetMenuLabelX(movie, kMenuLabelX);
    }
    g_hostMovies[host] = nullptr;
    if (g_clockMovie == movie)
        g_clockMovie = nullptr;
}
