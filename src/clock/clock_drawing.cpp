/*
 * Carries out in a host movie what the course decides, by setting paths and calling functions
 * there. DrawClock makes or checks the two text fields, then sets their visibility, then sends the
 * text; the order matters because a making resets the shown state and last text in g_course.
 * ReleaseClock and LeaveOldClockMovie undo the work through HideIn. They share g_course, the
 * settings in force and the label path in g_menuLabel.
 */
#include "clock/clock_drawing.h"

#include <cstring>

#include "clock/clock_course.h"
#include "clock/clock_layout.h"
#include "clock/clock_settings.h"
#include "clock/clock_text.h"
#include "core/match_core.h"
#include "movie/hud_movie.h"
#include "startup/format_bounded.h"
#include "startup/text_log.h"

namespace {

ClockCourse g_course = {nullptr, 0, {}, -1, 0, ""};
// Path of the label found at the last making in a Menu button movie, empty when none was found.
// Test it before calling SetMenuLabelX, which builds its path from it.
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

// A Menu clock stands inside the button and so has no plate of its own.
bool ClockPlaceHasPlate(int32_t place)
{
    return place == kPlaceUnder || place == kPlaceLeft;
}

// One of the two text fields at the movie's root; a failure is logged for the Menu button
// and victory point movies only.
void MakeField(HudMovie *movie, ClockHost host, const char *name, double depth, const ClockField &at, bool shadow)
{
    // createTextField takes its arguments in this order: name, depth, x, y, width, height.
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
    // Without html set, the field would show the tags of the markup that SendTime sends as plain
    // text.
    SetPathBoolean(movie, path, true);
    FormatBounded(path, sizeof path, "_root.%s.selectable", name);
    SetPathBoolean(movie, path, false);
    if (shadow) {
        FormatBounded(path, sizeof path, "_root.%s._alpha", name);
        // With the shadow off the field is still made, but fully transparent.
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
    // The lower depth puts the shadow behind the clock. Creating a field at an occupied depth
    // replaces what was there, so a second making leaves no duplicates.
    MakeField(movie, host, "ov_clock_sh", 16000.0, ShadowOf(clock), true);
    MakeField(movie, host, "ov_clock", 16001.0, clock, false);
}

// The first "menu_btn.instance<n>" that exists is the Menu button's label.
void FindMenuLabel(HudMovie *movie)
{
    g_menuLabel[0] = '\0';
    // The lowest number wins. The longest path, "menu_btn.instance300", takes 20 characters and
    // fits both 32-byte buffers.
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
    // The copy is made once per movie; a later making finds it and just moves, scales and fades it
    // to the new settings.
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
    // Must come before the layout, since a Menu clock's x depends on whether a label exists.
    FindMenuLabel(movie);
    bool hasLabel = g_menuLabel[0] != '\0';
    MenuClockLayout layout = MenuButtonClock(settings, hasLabel);
    // The other places set the label back too, because an earlier Menu clock may have shifted it.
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

void Make(HudMovie *movie, ClockHost host, uint32_t now)
{
    // Recorded whether or not the fields come into being. After a failed making the course answers
    // Keep until more than 3000 ms have passed; the Check that follows then finds no "ov_clock"
    // and makes it again.
    ClockMade(g_course, host, movie, now);
    MakeClock(movie, host);
}

void LogHidden()
{
    uint32_t gameMs = MatchGameTimeMs();
    MatchLogWrite("clock hidden: match %lu:%02lu of game time", GameMinutes(gameMs), GameSecondsOfMinute(gameMs));
}

// The plate and the label follow the clock's visibility in the place in force.
void PlateAndLabelFollow(HudMovie *movie, bool shown)
{
    const ClockSettings &settings = g_clockSettings;
    if (settings.plate && ClockPlaceHasPlate(settings.place))
        MovieSetVisible(movie, kPlate, shown);
    if (settings.place == kPlaceMenu && g_menuLabel[0])
        SetMenuLabelX(movie, shown ? kMenuLabelShiftedX : kMenuLabelX);
}

// The fields hidden, and in the Menu button movie the plate hidden and the button and its
// label given their own places back.
void HideIn(HudMovie *movie, ClockHost host)
{
    SetFieldsVisible(movie, false, false);
    if (host != kHostMenuButton)
        return;
    if (MovieInstanceExists(movie, kPlate))
        MovieSetVisible(movie, kPlate, false);
    SetPathNumber(movie, "_root.menu_btn._y", kMenuButtonY);
    if (g_menuLabel[0])
        SetMenuLabelX(movie, kMenuLabelX);
}

void SendTime(HudMovie *movie, const char *time)
{
    const ClockSettings &settings = g_clockSettings;
    char wrapped[kClockWrappedChars];
    const char *align = WrapClockTime(wrapped, settings.place, time);
    char markup[kClockMarkupChars];
    MovieValue value;
    // One buffer serves both fields, so the shadow's markup is sent before the clock's overwrites
    // it. Both use the same wrapped text and alignment, which keeps them in step.
    FormatShadowMarkup(markup, align, settings.fontSize, wrapped);
    SetPathValue(movie, "_root.ov_clock_sh.htmlText", SetString(value, markup));
    FormatClockMarkup(markup, align, settings.fontSize, settings.color, wrapped);
    SetPathValue(movie, "_root.ov_clock.htmlText", SetString(value, markup));
}

} // namespace

void ForgetClockMovie()
{
    // Sets just the flag. The host movies stay recorded, so a release or a leaving can still find
    // the old clock and hide it.
    MakeClockAgain(g_course);
}

bool LeaveOldClockMovie(HudMovie *movie, ClockHost host)
{
    // This call already forgets the old movie, so the hiding and the log line below happen once
    // per leaving.
    ClockLeaving left = LeaveOldMovie(g_course, host, movie);
    if (!left.movie)
        return false;
    // A movie the game has freed is not called: it is simply forgotten.
    if (HudMovie *old = IsHostMovie(&left.movie))
        HideIn(old, host);
    if (left.wasShown)
        LogHidden();
    return left.wasShown;
}

bool DrawClock(HudMovie *movie, ClockHost host, uint32_t now, bool mayShow)
{
    switch (MakingFor(g_course, movie, now)) {
    case ClockMaking::Make:
        Make(movie, host, now);
        break;
    case ClockMaking::Check:
        // The movie can lose the field while its pointer stays the same, which the course cannot
        // see by comparing.
        if (!MovieInstanceExists(movie, "ov_clock"))
            Make(movie, host, now);
        break;
    case ClockMaking::Keep:
        break;
    }
    bool shownHidden = false;
    switch (ShowingFor(g_course, mayShow)) {
    case ClockShowing::Show:
        MatchLogWrite("clock shown");
        SetFieldsVisible(movie, true, g_clockSettings.shadow == 1);
        PlateAndLabelFollow(movie, true);
        break;
    case ClockShowing::HideShown:
        LogHidden();
        // A clock just made while it may not show gets Hide instead: it is hidden without a log
        // line and the result stays false, so a top fallback goes on.
        shownHidden = true;
        [[fallthrough]];
    case ClockShowing::Hide:
        SetFieldsVisible(movie, false, false);
        PlateAndLabelFollow(movie, false);
        break;
    case ClockShowing::Keep:
        break;
    }
    // No text is sent to a hidden clock. When it shows again, the comparison below sends the
    // current time in that same call if it has changed.
    if (!mayShow)
        return shownHidden;
    char time[kClockTimeChars];
    FormatClockTime(time, MatchGameTimeMs());
    // Frames whose time text is unchanged send nothing to the movie.
    if (TimeTextDue(g_course, time))
        SendTime(movie, time);
    return shownHidden;
}

void ReleaseClock(HudMovie *movie, ClockHost host)
{
    // A host that should not draw calls this at each frame; ReleaseDue is true just for the first,
    // so the movie is not written to again.
    if (ReleaseDue(g_course, host, movie))
        HideIn(movie, host);
}
