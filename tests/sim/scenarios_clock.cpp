// The match clock an older sibling add-on asks for, against the simulator's truth: the true
// game time, and the places and sizes the clock's settings give.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clock_host.h"
#include "expected_lines.h"
#include "match_host.h"
#include "siblings.h"

using namespace sim;

namespace {

const double kNone = NAN;  // a value a case leaves alone

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

const HudFormKind kHosts[] = {kMenuButtonForm, kVictoryPanel, kMinimapPanel};

void ExpectNoClock(HudFormKind host, const char *why)
{
    Expect(MovieCallCount(FormMovie(host)) == 0, "no command to the %s movie %s, found %zu", HudFormName(host), why,
           MovieCallCount(FormMovie(host)));
}

// The fields of a clock made at (x, y), `width` wide and `height` high: the shadow 1.5 right
// and 2 below, both text fields with html markup that cannot be selected.
void ExpectFields(HudFormKind host, double x, double y, double width, double height, bool shadow)
{
    ShownClock shown = ClockIn(host);
    Expect(shown.made, "the clock's two fields in the %s movie", HudFormName(host));
    struct Field {
        const char *name;
        const Clip &clip;
        double x, y, depth;
    } fields[] = {{"ov_clock", shown.clock, x, y, 16001}, {"ov_clock_sh", shown.shadow, x + 1.5, y + 2.0, 16000}};
    for (const Field &field : fields) {
        const Clip &clip = field.clip;
        Expect(clip.textField && Near(clip.x, field.x) && Near(clip.y, field.y) && Near(clip.width, width) &&
                   Near(clip.height, height) && clip.depth == field.depth,
               "%s at %g,%g, %gx%g, depth %g in the %s movie, found %g,%g, %gx%g, depth %g", field.name, field.x,
               field.y, width, height, field.depth, HudFormName(host), clip.x, clip.y, clip.width, clip.height,
               clip.depth);
        auto property = [&clip](const char *name) {
            auto it = clip.properties.find(name);
            return it == clip.properties.end() ? MovieValue{} : it->second;
        };
        Expect(property("html") == BooleanValue(true) && property("selectable") == BooleanValue(false),
               "%s with html true and selectable false", field.name);
    }
    auto alpha = shown.shadow.properties.find("_alpha");
    Expect(alpha != shown.shadow.properties.end() && alpha->second == NumberValue(shadow ? 70 : 0),
           "the shadow's opacity %d", shadow ? 70 : 0);
    Expect(shown.shadow.visible == (shadow && shown.visible), "the shadow %s",
           shadow && shown.visible ? "visible" : "hidden");
}

struct PlaceCase {
    const char *variant;
    const char *orvane;
    int label;
    HudFormKind host;
    double x, y, width, height;  // the clock field
    const char *align;
    bool parens;
    uint32_t color;
    int size;
    bool shadow;
    double menuY, labelX;        // the Menu button and its label while the clock shows
    double plateX, plateY, plateSx, plateSy, plateAlpha;  // kNone: no plate
    std::vector<std::string> lines;  // "%s" the host's movie
};

const PlaceCase kPlaces[] = {
    {"top", "", 7, kVictoryPanel, 161, 91.1, 100, 27.9, "center", false, 0xFFFFFF, 18, true, kNone, kNone, kNone,
     kNone, kNone, kNone, kNone, {"clock made in the victory point movie %s at 161.0,91.1 100x27.9: ok"}},
    {"under", "Place=under\r\nRaise=4\r\nGap=3\r\nOffsetY=2\r\nTextY=-2\r\nWidth=150\r\nHeight=40\r\nFontSize=20\r\n"
              "Color=0x00ff00\r\n",
     7, kMenuButtonForm, 27.95, 47.5, 150, 31, "center", false, 0x00FF00, 20, true, -13.6, 25,
     27.95 - 12.7 - 15.25 * 150 / 184, 45 + 13.6 - 5.6 * 40 / 48, 150.0 / 184, 40.0 / 48, 85,
     {"Menu label: menu_btn.instance7", "clock made in the Menu button movie %s: ok",
      "plate: copy of the Menu button's background made",
      "clock at 27.9,45.0 150x40 on the stage (under the Menu button), text size 20"}},
    {"left", "Place=LEFT\r\n", 300, kMenuButtonForm, -162.05, 9.5, 184, 31, "center", false, 0xCAF9FF, 20, true,
     -9.6, 25, -190, 0, 1, 1, 85,
     {"Menu label: menu_btn.instance300", "clock made in the Menu button movie %s: ok",
      "plate: copy of the Menu button's background made",
      "clock at -162.1,-4.0 184x48 on the stage (left of the Menu button), text size 20"}},
    {"menu", "Place=menu\r\nPlateAlpha=40\r\n", 213, kMenuButtonForm, 113.7, 11.95, 90, 27.9, "left", true,
     0xCAF9FF, 18, true, -9.6, -5, kNone, kNone, kNone, kNone, kNone,
     {"Menu label: menu_btn.instance213", "clock made in the Menu button movie %s: ok"}},
    {"menu_without_label", "Place=Menu\r\n", 0, kMenuButtonForm, 143.7, 11.95, 90, 27.9, "left", true, 0xCAF9FF,
     18, true, -9.6, kNone, kNone, kNone, kNone, kNone, kNone,
     {"Menu label: not found - the time goes right of it", "clock made in the Menu button movie %s: ok"}},
    {"minimap", "Place=minimap\r\nOffsetX=10\r\nOffsetY=-3\r\nFontSize=12\r\nShadow=0\r\n", 1, kMinimapPanel, 14,
     -25.6, 100, 18.6, "left", false, 0xFFFFFF, 12, false, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     {"clock made in the minimap movie %s at 14.0,-25.6: ok"}},
};

const PlaceCase &PlaceOf(const std::string &variant)
{
    for (const PlaceCase &place : kPlaces)
        if (variant == place.variant)
            return place;
    Fail("a clock place case named %s", variant.c_str());
}

const char kShowClockLine[] = "the clock of an older Orvane.dll, shown by the match core of another add-on";
const char kMenuReady[] = "clock: in the game's own Menu button movie (its form's per-frame update)";
const char kTopReady[] = "clock: Place=top ready (the victory point panel's per-frame update)";
const char kMinimapReady[] = "clock: Place=minimap ready (the minimap panel's per-frame update)";

} // namespace

// Each place draws in its host with its fields, markup and positions, the true game time at
// every tick, while the other two hosts get no command at all.
SCENARIO(clock_places)
{
    const PlaceCase &place = PlaceOf(ctx.variant);
    StartClockHost(ctx, ClockHostOptions{place.orvane, place.label});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, place.host, 25, place.parens);
    ExpectFields(place.host, place.x, place.y, place.width, place.height, place.shadow);
    ShownClock shown = ClockIn(place.host);
    Expect(shown.align == place.align && shown.color == place.color && shown.size == place.size,
           "the markup aligned %s, colour %06X, size %d; found %s, %06X, %d", place.align, place.color, place.size,
           shown.align.c_str(), shown.color, shown.size);
    HudMovie *menu = FormMovie(kMenuButtonForm);
    if (!std::isnan(place.menuY))
        Expect(Near(ClipState(menu, "menu_btn").y, place.menuY), "the Menu button at y %g, found %g", place.menuY,
               ClipState(menu, "menu_btn").y);
    if (place.label)
        Expect(Near(ClipState(menu, Format("menu_btn.instance%d", place.label)).x,
                    std::isnan(place.labelX) ? 25 : place.labelX),
               "the Menu button's label at x %g", std::isnan(place.labelX) ? 25 : place.labelX);
    Clip plate = ClipState(menu, "menu_btn.ov_plate");
    if (std::isnan(place.plateX)) {
        Expect(!plate.exists || !plate.visible, "no plate shown");
    } else {
        auto alpha = plate.properties.find("_alpha");
        Expect(plate.exists && plate.visible && Near(plate.x, place.plateX) && Near(plate.y, place.plateY) &&
                   Near(plate.scaleX, place.plateSx) && Near(plate.scaleY, place.plateSy) &&
                   alpha != plate.properties.end() && alpha->second == NumberValue(place.plateAlpha),
               "the plate at %g,%g scaled %g by %g with opacity %g, found %s at %g,%g scaled %g by %g", place.plateX,
               place.plateY, place.plateSx, place.plateSy, place.plateAlpha, plate.exists ? "one" : "none", plate.x,
               plate.y, plate.scaleX, plate.scaleY);
        Expect(ClipState(menu, "menu_btn.ov_plate.up").exists || ClipState(menu, "menu_btn.ov_plate").width == 184,
               "the plate a copy of the Menu button's background");
    }
    for (HudFormKind other : kHosts)
        if (other != place.host)
            ExpectNoClock(other, "that does not draw the clock");
    std::vector<std::string> lines = {kShowClockLine, kMenuReady, kTopReady, kMinimapReady};
    for (const std::string &line : place.lines)
        lines.push_back(Format(line.c_str(), MovieText(FormMovie(place.host)).c_str()));
    lines.push_back("clock shown");
    ExpectOrvaneLinesInOrder(ctx, lines);

    // The markups only when the text changes: once for each text shown, nothing in frames
    // within one tick.
    size_t markups[2] = {};
    for (const MovieCall &call : MovieCalls(FormMovie(place.host))) {
        markups[0] += call.name == "_root.ov_clock.htmlText";
        markups[1] += call.name == "_root.ov_clock_sh.htmlText";
    }
    size_t texts = TrueGameMs() / 1000 + 1;
    Expect(markups[0] == texts && markups[1] == texts, "the two markups sent once for each of %zu texts, found %zu, %zu",
           texts, markups[0], markups[1]);
    size_t before = MovieCallCount(FormMovie(place.host));
    match.hud.Frames(30);
    Expect(MovieCallCount(FormMovie(place.host)) == before, "no command while the time text stays");

    // Game over hides the fields and the plate and gives the label its place back.
    HostSetGameOver(match.world);
    match.hud.Frames(2);
    ShownClock hidden = ClockIn(place.host);
    Expect(hidden.made && !hidden.clock.visible && !hidden.shadow.visible, "the fields hidden at game over");
    Clip plateAfter = ClipState(menu, "menu_btn.ov_plate");
    Expect(!plateAfter.exists || !plateAfter.visible, "no plate shown at game over");
    if (place.label)
        Expect(Near(ClipState(menu, Format("menu_btn.instance%d", place.label)).x, 25), "the label at 25 at game over");
}

// Before the first tick the clock is made hidden without a line; the first tick shows it,
// game over hides it with the game time in its line.
SCENARIO(clock_show_hide)
{
    StartClockHost(ctx, ClockHostOptions{"Place=top\r\n"});
    ClockMatch &match = StartClockMatch();
    Expect(ClockIn(kVictoryPanel).made && !ClockIn(kVictoryPanel).visible, "the clock made hidden before the first tick");
    Expect(CountOrvaneLines(ctx, "clock shown") == 0 && CountOrvaneLines(ctx, "clock hidden") == 0,
           "no line for a clock that was never shown");
    ExpectTrueTime(match, kVictoryPanel, 1);
    Expect(ClockIn(kVictoryPanel).text == "00:00", "00:00 at the first tick");
    ExpectTrueTime(match, kVictoryPanel, 634);
    uint32_t end = TrueGameMs();
    HostSetGameOver(match.world);
    match.hud.Frames(3);
    Expect(!ClockIn(kVictoryPanel).made || (!ClockIn(kVictoryPanel).visible && !ClockIn(kVictoryPanel).shadow.visible),
           "the clock hidden at game over");
    ExpectOrvaneLinesInOrder(ctx, {"clock shown", Format("clock hidden: match %u:%02u of game time", end / 60000,
                                                         end / 1000 % 60)});
    Expect(CountOrvaneLines(ctx, "clock shown") == 1 && CountOrvaneLines(ctx, "clock hidden") == 1,
           "one line each");
}

// OnlineOnly=1: the clock shows only in an online session.
SCENARIO(clock_online_only)
{
    bool online = ctx.variant == "online";
    StartClockHost(ctx, ClockHostOptions{"OnlineOnly=1\r\n"});
    LaySession(online ? 0x40 : 0x1);
    ClockMatch &match = StartClockMatch();
    if (online) {
        ExpectTrueTime(match, kVictoryPanel, 15);
        return;
    }
    match.hud.PlayTicks(match.world, 15);
    Expect(!ClockIn(kVictoryPanel).visible, "no clock offline");
    Expect(CountOrvaneLines(ctx, "clock shown") == 0, "no clock shown offline");
}

// A Top clock in a match whose victory point panel stops or never runs moves under the Menu
// button once more than 4 s of game time, more than 3 s since the panel's last update and
// more than 120 Menu button frames since then all hold; the case names the one met last.
// Game over ends it, and the next match, with its panel running, starts at the top again.
// With TopFallback=0 ("off") it never moves.
SCENARIO(clock_top_fallback)
{
    const std::string &last = ctx.variant;
    bool off = last == "off";  // TopFallback=0: the clock never moves
    StartClockHost(ctx, ClockHostOptions{off ? "TopFallback=0\r\n" : "", 7, last != "game_time" && !off});
    ClockMatch &match = StartClockMatch();
    auto moved = [] { return ClockIn(kMenuButtonForm).visible; };
    if (off) {
        match.hud.PlayTicks(match.world, 50);
        match.hud.Frames(130);
        for (HudFormKind host : kHosts)
            ExpectNoClock(host, "with TopFallback=0 and no victory point panel");
        return;
    }
    if (last == "game_time") {
        match.hud.PlayTicks(match.world, 1);
        match.hud.Frames(121);
        while (TrueGameMs() < 4000) {
            match.hud.PlayTicks(match.world, 1);
            Expect(!moved(), "the clock kept at the top at %u ms of game time", TrueGameMs());
        }
        match.hud.PlayTicks(match.world, 1);
    } else {
        match.hud.PlayTicks(match.world, 45);
        ExpectTrueTime(match, kVictoryPanel, 1);
        SetVictoryPanelRunning(false);
        DWORD stopped = LastVictoryPanelFrameMs();
        if (last == "menu_frames") {
            Sleep(3100);
            while (MenuFramesSinceVictoryPanel() < 120) {
                match.hud.Frames(1);
                Expect(!moved(), "the clock kept at the top after %ld Menu button frames",
                       MenuFramesSinceVictoryPanel());
            }
            match.hud.Frames(1);
        } else {
            match.hud.Frames(121);
            Expect(GetTickCount() - stopped < 3000, "121 frames within 3 s, for the wall time to come last");
            for (;;) {
                DWORD before = GetTickCount();
                match.hud.Frames(1);
                if (GetTickCount() - stopped <= 3000)
                    Expect(!moved(), "the clock kept at the top %lu ms after the panel's last update",
                           GetTickCount() - stopped);
                if (before - stopped > 3000)
                    break;
                Sleep(50);
            }
        }
    }
    Expect(moved(), "the clock under the Menu button once the %s condition holds too", last.c_str());
    ExpectOrvaneLinesInOrder(ctx, {"no victory point counter in this match: the clock under the Menu button",
                                   "clock made in the Menu button movie"});
    // Under the Menu button with that place's own defaults.
    ExpectFields(kMenuButtonForm, 27.95, 50.05, 100, 27.9, true);
    Expect(ClockIn(kMenuButtonForm).color == 0xCAF9FF, "the colour of that place");
    ExpectTrueTime(match, kMenuButtonForm, 3);
    if (last != "game_time")
        return;

    HostSetGameOver(match.world);
    match.hud.Frames(2);
    Expect(!moved(), "the clock hidden at game over");
    ExpectOrvaneLinesInOrder(ctx, {"no victory point counter", "clock hidden: match 0:04 of game time"});
    SetVictoryPanelRunning(true);
    static World next;
    HostSimulatePre(next);
    match.hud.PlayTicks(next, 5);
    ExpectTrueTime(match, kVictoryPanel, 3);
    ExpectFields(kVictoryPanel, 161, 91.1, 100, 27.9, true);
    Expect(!moved() && Near(ClipState(FormMovie(kMenuButtonForm), "menu_btn").y, -9.6),
           "nothing left under the Menu button in the next match");
}

// Orvane.ini edited while an Under clock shows: the new place within a second; the Menu button
// form releases its clock (fields and plate hidden, the Menu button and its label back).
SCENARIO(clock_settings_edit)
{
    StartClockHost(ctx, ClockHostOptions{"Place=under\r\nRaise=5\r\n"});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kMenuButtonForm, 5);
    HudMovie *menu = FormMovie(kMenuButtonForm);
    Expect(Near(ClipState(menu, "menu_btn").y, -14.6), "the Menu button raised to -14.6");
    // The edit lands somewhere in the second between two comparisons, the HUD playing on.
    match.hud.StartFreeRunning(10);
    Sleep(700);
    WriteOrvaneIni(ctx, "Place=top\r\n");
    DWORD written = GetTickCount();
    while (!ClockIn(kVictoryPanel).visible && GetTickCount() - written < 5000)
        Sleep(5);
    DWORD took = GetTickCount() - written;
    match.hud.StopFreeRunning();
    Note("the edit picked up and the clock at the top after %lu ms", took);
    Expect(took <= 1000 + kFrameSlackMs, "the clock at the top within a second of the edit, took %lu ms", took);
    ExpectOrvaneLinesInOrder(ctx, {"Orvane.ini re-read: Enabled=1 FontSize=18 Color=FFFFFF Shadow=1 OnlineOnly=0",
                                   "clock made in the victory point movie"});
    ShownClock under = ClockIn(kMenuButtonForm);
    Expect(!under.clock.visible && !under.shadow.visible, "the fields under the Menu button hidden");
    Expect(!ClipState(menu, "menu_btn.ov_plate").visible, "the plate hidden");
    Expect(Near(ClipState(menu, "menu_btn").y, -9.6) && Near(ClipState(menu, "menu_btn.instance7").x, 25),
           "the Menu button back at -9.6 and its label at 25, found %g and %g", ClipState(menu, "menu_btn").y,
           ClipState(menu, "menu_btn.instance7").x);
    ExpectTrueTime(match, kVictoryPanel, 3);
    ExpectFields(kVictoryPanel, 161, 91.1, 100, 27.9, true);
}

// Enabled=0 written while the clock shows: re-read within a second, the clock made again
// hidden (a new making that never showed hides without a line), and shown again with
// Enabled=1.
SCENARIO(clock_disabled_while_shown)
{
    StartClockHost(ctx, ClockHostOptions{"Place=minimap\r\n"});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kMinimapPanel, 3);
    WriteOrvaneIni(ctx, "Place=minimap\r\nEnabled=0\r\n");
    DWORD took = FramesUntil(match.hud, [] { return !ClockIn(kMinimapPanel).visible; }, 5000);
    Expect(took <= 1000 + kFrameSlackMs, "the clock hidden within a second of the edit, took %lu ms", took);
    ExpectOrvaneLinesInOrder(ctx, {"clock shown", "Orvane.ini re-read: Enabled=0 FontSize=18 Color=FFFFFF Shadow=1 OnlineOnly=0"});
    Expect(CountOrvaneLines(ctx, "clock hidden") == 0, "no hidden line for the new making");
    match.hud.PlayTicks(match.world, 10);
    Expect(!ClockIn(kMinimapPanel).visible && !ClockIn(kMinimapPanel).shadow.visible, "the clock kept hidden");
    WriteOrvaneIni(ctx, "Place=minimap\r\n");
    FramesUntil(match.hud, [] { return ClockIn(kMinimapPanel).visible; }, 5000);
    ExpectTrueTime(match, kMinimapPanel, 2);
}

// A slot a sibling add-on hooked first is chained: its hook runs first, then the host's
// update, then the clock, at every frame.
SCENARIO(clock_chained)
{
    ClockHostOptions options{"Place=under\r\n"};
    options.showClock = false;
    StartClockHost(ctx, options);
    SiblingHook *sibling = MakeSiblingHook();
    sibling->previous = ReadWord(Address(SITE_MENU_BUTTON_FRAME));
    LayWord(Address(SITE_MENU_BUTTON_FRAME), sibling->entry);
    OlderClockShows(ctx);
    ExpectOrvaneLinesInOrder(ctx, {kShowClockLine, std::string(kMenuReady) + ", after another add-on's hook", kTopReady,
                                   kMinimapReady});
    ClockMatch &match = StartClockMatch();
    for (int tick = 0; tick < 15; ++tick) {
        ClearCallOrder();
        long before = SiblingCalls(sibling);
        ExpectTrueTime(match, kMenuButtonForm, 1);
        std::vector<int> order = CallOrder();
        size_t at = 0;
        while (at < order.size() && order[at] != sibling->index)
            ++at;
        Expect(SiblingCalls(sibling) == before + 1 && at + 1 < order.size() &&
                   order[at + 1] == HostFormUpdateIndex(kMenuButtonForm),
               "the sibling's hook once, right before the host's Menu button update, at tick %d", tick);
    }
}

// A slot that holds other code of DOW2.exe is left alone with its line; that host never
// draws, the other two slots are hooked.
SCENARIO(clock_refused)
{
    struct Refusal {
        const char *variant;
        HudFormKind host;
        const char *place;
    } const kRefusals[] = {{"menu", kMenuButtonForm, "under"}, {"victory", kVictoryPanel, "top"},
                           {"minimap", kMinimapPanel, "minimap"}};
    const Refusal *refusal = nullptr;
    for (const Refusal &candidate : kRefusals)
        if (ctx.variant == candidate.variant)
            refusal = &candidate;
    Expect(refusal != nullptr, "a refusal case named %s", ctx.variant.c_str());
    ClockHostOptions options{Format("Place=%s\r\n", refusal->place)};
    options.showClock = false;
    StartClockHost(ctx, options);
    uint32_t slot = Address(FrameSlotOf(refusal->host));
    uint32_t other = Address(FrameUpdateOf(refusal->host)) + 0x40;
    LayJump(other, Address(FrameUpdateOf(refusal->host)));
    LayWord(slot, other);
    OlderClockShows(ctx);
    Expect(ReadWord(slot) == other, "the refused slot left as it was");
    std::vector<std::string> lines = {kShowClockLine, kMenuReady, kTopReady, kMinimapReady};
    lines[1 + refusal->host] =
        refusal->host == kMenuButtonForm
            ? Format("Menu button form not as in DOW2.exe 3.19 (slot %08X = %08X) - no clock", slot, other)
        : refusal->host == kVictoryPanel ? "victory point panel form not as in DOW2.exe 3.19 - no Place=top"
                                         : "minimap panel form not as in DOW2.exe 3.19 - no Place=minimap";
    ExpectOrvaneLinesInOrder(ctx, lines);
    ClockMatch &match = StartClockMatch();
    match.hud.PlayTicks(match.world, 10);
    for (HudFormKind host : kHosts)
        ExpectNoClock(host, "while the clock's host is refused");
}

// A movie that makes no text field: the clock is not there, the victory point movie says so
// for each field (the minimap movie does not), and the next existence check, 3 s on, makes
// it again once the movie makes fields.
SCENARIO(clock_fields_refused)
{
    bool minimap = ctx.variant == "minimap";
    HudFormKind host = minimap ? kMinimapPanel : kVictoryPanel;
    StartClockHost(ctx, ClockHostOptions{minimap ? "Place=minimap\r\n" : ""});
    RefuseTextFields(FormMovie(host), true);
    ClockMatch &match = StartClockMatch();
    match.hud.PlayTicks(match.world, 5);
    Expect(!ClockIn(host).made, "no clock in a movie that makes no field");
    std::string movie = MovieText(FormMovie(host));
    if (minimap) {
        ExpectOrvaneLinesInOrder(ctx, {"clock made in the minimap movie " + movie + " at 4.0,-31.9: NOT THERE - no clock"});
        Expect(CountOrvaneLines(ctx, "minimap movie") == 0, "no createTextField line for the minimap movie");
    } else {
        ExpectOrvaneLinesInOrder(ctx, {"victory point movie " + movie + ": createTextField ov_clock_sh failed",
                                       "victory point movie " + movie + ": createTextField ov_clock failed",
                                       "clock made in the victory point movie " + movie +
                                           " at 161.0,91.1 100x27.9: NOT THERE - no clock"});
    }
    RefuseTextFields(FormMovie(host), false);
    DWORD took = FramesUntil(match.hud, [host] { return ClockIn(host).visible; }, 8000);
    Expect(took <= 3000 + kFrameSlackMs, "the clock made at the next existence check, took %lu ms", took);
    ExpectTrueTime(match, host, 2);
}

// A movie that lost its clock gets it made again after the next existence check.
SCENARIO(clock_lost)
{
    StartClockHost(ctx, ClockHostOptions{""});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kVictoryPanel, 3);
    RemoveClip(FormMovie(kVictoryPanel), "ov_clock");
    RemoveClip(FormMovie(kVictoryPanel), "ov_clock_sh");
    DWORD took = FramesUntil(match.hud, [] { return ClockIn(kVictoryPanel).visible; }, 8000);
    Note("the clock made again %lu ms after it was lost", took);
    Expect(took <= 3000 + kFrameSlackMs, "the clock made again within the 3 s between checks, took %lu ms", took);
    Expect(CountOrvaneLines(ctx, "clock made in the victory point movie") == 2, "a second making");
    ExpectTrueTime(match, kVictoryPanel, 3);
    ExpectFields(kVictoryPanel, 161, 91.1, 100, 27.9, true);
}

namespace {

// A sibling's match core, published before Quellin loads: its state is the truth.
struct SiblingCore {
    volatile long online, running;
    volatile uint32_t gameMs;
} g_core;

int32_t __cdecl CoreIsLoading() { return 0; }
int32_t __cdecl CoreIsOnline() { return g_core.online; }
int32_t __cdecl CoreIsRunning() { return g_core.running; }
uint32_t __cdecl CoreGameTimeMs() { return g_core.gameMs; }
int32_t __cdecl CoreTickCount() { return static_cast<int32_t>(g_core.gameMs / 100); }
float __cdecl CoreMsPerTick() { return 100.0f; }
void __cdecl CoreDraw(void *) {}
void __cdecl CoreShowClock(const wchar_t *, const wchar_t *) { Fail("the sibling's own showClock not called"); }

const MatchCoreRecord kSiblingCore = {2,           CoreIsLoading, CoreIsOnline, CoreIsRunning, CoreGameTimeMs,
                                      CoreTickCount, CoreMsPerTick, CoreDraw,     CoreShowClock};

} // namespace

// Quellin adopted a sibling's match core; the older clock add-on reaches Quellin's own
// showClock. The clock follows the sibling's state: its game time, running and online.
SCENARIO(clock_adopted)
{
    SetEnvironmentVariableA(CoreVariableName().c_str(), Format("%08X", reinterpret_cast<uint32_t>(&kSiblingCore)).c_str());
    LayClockHud(ClockHostOptions{});
    HMODULE addon = LoadAddon(ctx);
    WriteOrvaneIni(ctx, "OnlineOnly=1\r\n");
    // Quellin's own record is not published; the older add-on reaches it as a sibling could.
    OlderClockShows(ctx, static_cast<const MatchCoreRecord *>(AddonSymbol(ctx, addon, "g_ownRecord"))->showClock);
    struct State {
        long online, running;
        uint32_t gameMs;
    } const kStates[] = {
        {1, 1, 0}, {1, 1, 3599999}, {1, 1, 3600000}, {1, 1, 36061000}, {0, 1, 36062000}, {1, 1, 4503000}, {1, 0, 4503000},
    };
    HudThread hud;
    for (const State &state : kStates) {
        g_core.online = state.online;
        g_core.gameMs = state.gameMs;
        g_core.running = state.running;
        hud.Frames(2);
        ShownClock shown = ClockIn(kVictoryPanel);
        bool visible = state.online && state.running;
        Expect(shown.visible == visible && (!visible || shown.text == ClockText(state.gameMs)),
               "the clock %s at %u ms of the sibling's game time (online %ld, running %ld), found %s \"%s\"",
               visible ? ("showing " + ClockText(state.gameMs)).c_str() : "hidden", state.gameMs, state.online,
               state.running, shown.visible ? "visible" : "hidden", shown.text.c_str());
    }
    ExpectOrvaneLinesInOrder(ctx, {"clock shown", "clock hidden: match 601:02 of game time", "clock shown",
                                   "clock hidden: match 75:03 of game time"});
}

extern "C" const uint32_t SimMovieSlotEntries[kMovieSlots];

// Forms holding garbage where their movie should be draw nothing and crash nothing: an
// unreadable movie, none, movies whose tables lie just outside the read-only data (their
// entries lead into the simulator's movie, which fails on a call with such a movie). The
// real movie put back gets its clock again.
SCENARIO(clock_garbage)
{
    StartClockHost(ctx, ClockHostOptions{""});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kVictoryPanel, 2);
    const HostProfileRow &rdata = HostProfileEntry(HOST_RDATA_RANGE);
    static uint32_t below[1] = {rdata.address - 1};
    static uint32_t above[1] = {rdata.address + rdata.length};
    LayBytes(below[0], SimMovieSlotEntries, sizeof SimMovieSlotEntries);
    LayBytes(above[0], SimMovieSlotEntries, sizeof SimMovieSlotEntries);
    uint32_t unreadable = reinterpret_cast<uint32_t>(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS));
    HudMovie *movie = FormMovie(kVictoryPanel);
    struct Garbage {
        const char *what;
        uint32_t word;
    } const kGarbage[] = {{"an unreadable movie", unreadable},
                          {"no movie", 0},
                          {"a table one byte below the read-only data", reinterpret_cast<uint32_t>(below)},
                          {"a table right after the read-only data", reinterpret_cast<uint32_t>(above)}};
    for (const Garbage &garbage : kGarbage) {
        SetFormMovieWord(kVictoryPanel, garbage.word);
        size_t before = MovieCallCount(movie);
        match.hud.PlayTicks(match.world, 12);
        Expect(MovieCallCount(movie) == before, "nothing drawn with %s", garbage.what);
        for (HudFormKind host : {kMenuButtonForm, kMinimapPanel})
            ExpectNoClock(host, "with garbage in the victory point panel");
        SetFormMovieWord(kVictoryPanel, reinterpret_cast<uint32_t>(movie));
        ExpectTrueTime(match, kVictoryPanel, 2);
    }
}

// showClock with the clock disabled installs nothing and says so after its first line; a
// later call with it enabled installs the three hooks; a call after that reads the file again,
// writes to the log it names, and installs nothing more.
SCENARIO(clock_show_again)
{
    ClockHostOptions options{"Enabled=0\r\n"};
    StartClockHost(ctx, options);
    ExpectLog(OrvaneLog(ctx), {kShowClockLine, kClockOffLine});
    for (HudFormKind host : kHosts)
        Expect(ReadWord(Address(FrameSlotOf(host))) == Address(FrameUpdateOf(host)), "the %s slot untouched",
               HudFormName(host));
    WriteOrvaneIni(ctx, "Place=minimap\r\n");
    OlderClockShows(ctx);
    ExpectLog(OrvaneLog(ctx), {kShowClockLine, kClockOffLine, kShowClockLine, kMenuReady, kTopReady, kMinimapReady});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kMinimapPanel, 3);

    // The older add-on asks again with another log: the place read anew, no slot tried again.
    std::wstring otherLog = InWork(ctx, L"Orvane\\Orvane-2.log");
    WriteOrvaneIni(ctx, "Place=top\r\n");
    OlderClockShows(ctx, nullptr, otherLog);
    ExpectLog(otherLog, {kShowClockLine});
    ExpectTrueTime(match, kVictoryPanel, 12);
    Expect(!ClockIn(kMinimapPanel).visible, "the minimap's clock released");
    ExpectLinesInOrder(otherLog, {kShowClockLine, "clock made in the victory point movie"});
    Expect(CountOrvaneLines(ctx, "clock made in the victory point movie") == 0 && CountOrvaneLines(ctx, "clock:") == 3,
           "the first log without the new making, the slots tried once");
}

namespace {

struct Switching {
    const MatchCoreRecord *record;
    std::wstring settings, logs[2];
    volatile long stop;
    volatile long switches, lines;
};

DWORD WINAPI SwitchLogs(void *argument)
{
    auto *at = static_cast<Switching *>(argument);
    for (long i = 0; !at->stop; ++i) {
        at->record->showClock(at->settings.c_str(), at->logs[i % 2].c_str());
        InterlockedIncrement(&at->switches);
    }
    return 0;
}

DWORD WINAPI WriteLines(void *argument)
{
    auto *at = static_cast<Switching *>(argument);
    while (!at->stop) {
        at->record->drawThroughDirect3D(at);  // one match log line each
        InterlockedIncrement(&at->lines);
    }
    return 0;
}

std::vector<std::string> FileNames(const std::wstring &dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((dir + L"*").c_str(), &found);
    for (bool more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
        if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0)
            names.push_back(Narrow(found.cFileName));
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    return names;
}

} // namespace

// The older add-on switches between two logs again and again (with a settings file that is
// not there, so that each switch is quick) while another thread writes lines and the HUD
// plays: no file of a mixed name appears, and every line lands whole in one of the two logs,
// also when two threads write to the same log at once.
SCENARIO(clock_paths_switching)
{
    StartClockHost(ctx, ClockHostOptions{"Place=top\r\n"});
    ClockMatch &match = StartClockMatch();
    match.hud.PlayTicks(match.world, 3);
    // Long names of one length: a reader that met a half-written name would open a file of
    // both letters.
    const std::wstring first(150, L'a'), second(150, L'b');
    static Switching at{PublishedRecord(), InWork(ctx, L"Orvane\\none.ini"),
                        {InWork(ctx, L"Orvane\\" + first + L".log"), InWork(ctx, L"Orvane\\" + second + L".log")}, 0, 0,
                        0};
    match.hud.StartFreeRunning(5);
    HANDLE threads[] = {CreateThread(nullptr, 0, SwitchLogs, &at, 0, nullptr),
                        CreateThread(nullptr, 0, WriteLines, &at, 0, nullptr)};
    Sleep(4000);
    InterlockedExchange(&at.stop, 1);
    WaitForMultipleObjects(2, threads, TRUE, INFINITE);
    match.hud.StopFreeRunning();
    Note("%ld switches of the log, %ld lines written meanwhile", at.switches, at.lines);
    Expect(at.switches > 20 && at.lines > 20, "switches and lines at the same time");
    std::vector<std::string> expected = {"Orvane.ini", "Orvane.log", Narrow(first) + ".log", Narrow(second) + ".log"};
    std::string stray;
    for (const std::string &name : FileNames(InWork(ctx, L"Orvane\\")))
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            stray += " \"" + name + "\"";
    Expect(stray.empty(), "only the two logs beside Orvane.ini, found also%s", stray.c_str());
    // LogMessages fails on a line that does not begin with its time.
    size_t lines = LogMessages(at.logs[0]).size() + LogMessages(at.logs[1]).size();
    Expect(lines >= static_cast<size_t>(at.lines), "every line whole in one of the two logs: %ld written, %zu found",
           at.lines, lines);
}
