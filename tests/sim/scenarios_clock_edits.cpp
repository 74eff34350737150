// The clock keeps what the player asked for through edits of Orvane.ini that cannot be read
// (a file held by another program, a file of absurd size), edits read by the older add-on's
// showClock, edits during the top fallback, a clock turned off, and HUD forms that get a new
// movie; against the simulator's truth.
#include <cmath>

#include "clock_host.h"
#include "expected_lines.h"
#include "match_host.h"

using namespace sim;

namespace {

const char kShowClockLine[] = "the clock of an older Orvane.dll, shown by the match core of another add-on";
const char kLockedLine[] =
    "Orvane.ini could not be opened (another program holds it): the values in force stay; tried again every second";
const char kFallbackLine[] = "no victory point counter in this match: the clock under the Menu button";

const HudFormKind kHosts[] = {kMenuButtonForm, kVictoryPanel, kMinimapPanel};

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

void ExpectShows(HudFormKind host, int size, uint32_t color)
{
    ShownClock shown = ClockIn(host);
    Expect(shown.visible && shown.size == size && shown.color == color,
           "the %s clock shown at size %d in %06X, found %s at size %d in %06X", HudFormName(host), size, color,
           shown.visible ? "shown" : "hidden", shown.size, shown.color);
}

void ExpectShownNowhereBut(HudFormKind host)
{
    for (HudFormKind other : kHosts)
        if (other != host)
            Expect(!ClockIn(other).visible, "no clock in the %s movie", HudFormName(other));
}

// Frames for this long, the HUD playing, the file checked at least twice.
void PlayFramesFor(ClockMatch &match, DWORD ms)
{
    FramesUntil(match.hud, [] { return false; }, ms);
}

// A Top clock in a match whose victory point panel never runs: under the Menu button once
// the fallback starts.
ClockMatch &StartFallbackMatch()
{
    ClockMatch &match = StartClockMatch();
    match.hud.PlayTicks(match.world, 45);
    match.hud.Frames(80);
    Expect(ClockIn(kMenuButtonForm).visible, "the clock under the Menu button in a match without victory points");
    return match;
}

} // namespace

// Orvane.ini held by another program while its write time changes: the clock keeps the
// player's place, size and colour (the ini functions would give every default), says so
// once, and takes the file's new values within a second once it is released.
SCENARIO(clock_settings_locked)
{
    StartClockHost(ctx, ClockHostOptions{"Place=minimap\r\nFontSize=24\r\nColor=00FF00\r\n"});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kMinimapPanel, 3);
    ExpectShows(kMinimapPanel, 24, 0x00FF00);
    HANDLE held = HoldEditedFile(OrvaneIni(ctx), "[Orvane]\r\nPlace=minimap\r\nFontSize=30\r\nColor=FF0000\r\n");
    PlayFramesFor(match, 2600);
    ExpectShows(kMinimapPanel, 24, 0x00FF00);
    ExpectShownNowhereBut(kMinimapPanel);
    Expect(CountOrvaneLines(ctx, kLockedLine) == 1 && CountOrvaneLines(ctx, "Orvane.ini re-read") == 0,
           "one line for the held file, no re-read");
    CloseHandle(held);
    DWORD took = FramesUntil(match.hud, [] { return ClockIn(kMinimapPanel).size == 30; }, 5000);
    Note("the released file's values in force after %lu ms", took);
    Expect(took <= 1000 + kFrameSlackMs, "the file's values within a second of its release, took %lu ms", took);
    ExpectTrueTime(match, kMinimapPanel, 2);
    ExpectShows(kMinimapPanel, 30, 0xFF0000);
    ExpectOrvaneLinesInOrder(ctx, {kLockedLine, "Orvane.ini re-read: Enabled=1 FontSize=30 Color=FF0000 Shadow=1 OnlineOnly=0"});
}

// An edit read by the older add-on's showClock, called again between two frames: the clock
// takes it at its next frame as an edit the frames found, made again in the new box with one
// re-read line, and the frames do not read the file again for it.
SCENARIO(clock_edit_by_show_clock)
{
    StartClockHost(ctx, ClockHostOptions{"Place=top\r\n"});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kVictoryPanel, 3);
    WriteOrvaneIni(ctx, "Place=top\r\nWidth=150\r\nFontSize=30\r\nOffsetX=0\r\nOffsetY=0\r\n");
    OlderClockShows(ctx);
    match.hud.Frames(1);
    // The victory point panel's box for Width 150, FontSize 30 (fields 30 * 31 / 20 high).
    Clip clock = ClockIn(kVictoryPanel).clock;
    Expect(Near(clock.x, 143) && Near(clock.y, 66.5) && Near(clock.width, 150) && Near(clock.height, 46.5),
           "the clock field at 143,66.5 150x46.5 at the next frame, found %g,%g %gx%g", clock.x, clock.y, clock.width,
           clock.height);
    ExpectTrueTime(match, kVictoryPanel, 3);
    ExpectShows(kVictoryPanel, 30, 0xFFFFFF);
    PlayFramesFor(match, 2600);
    Expect(CountOrvaneLines(ctx, "Orvane.ini re-read") == 1, "one re-read line, found %zu",
           CountOrvaneLines(ctx, "Orvane.ini re-read"));
    ExpectOrvaneLinesInOrder(ctx, {"clock made in the victory point movie", kShowClockLine,
                                   "Orvane.ini re-read: Enabled=1 FontSize=30 Color=FFFFFF Shadow=1 OnlineOnly=0",
                                   "clock made in the victory point movie"});
}

// An Orvane.ini above 64 KiB is never read on the HUD thread: the values in force stay and one
// line says why; the next edit of a normal size is read as ever.
SCENARIO(clock_settings_large)
{
    StartClockHost(ctx, ClockHostOptions{"Place=minimap\r\nFontSize=24\r\n"});
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kMinimapPanel, 3);
    std::string lines;
    while (lines.size() < 300 * 1024)
        lines += "; a comment line of a file that grew out of all measure, 64 characters\r\n";
    lines += "Place=top\r\nFontSize=30\r\n";
    WriteOrvaneIni(ctx, lines);
    size_t kib = (lines.size() + 10 + 1023) / 1024;  // and the section line
    PlayFramesFor(match, 2600);
    ExpectShows(kMinimapPanel, 24, 0xFFFFFF);
    ExpectShownNowhereBut(kMinimapPanel);
    std::string line = Format("Orvane.ini not read: %zu KiB, more than the 64 KiB a settings file may have; the "
                              "values in force stay",
                              kib);
    Expect(CountOrvaneLines(ctx, line) == 1 && CountOrvaneLines(ctx, "Orvane.ini") == 1,
           "the one line \"%s\" and no re-read", line.c_str());
    WriteOrvaneIni(ctx, "Place=top\r\nFontSize=30\r\n");
    DWORD took = FramesUntil(match.hud, [] { return ClockIn(kVictoryPanel).visible; }, 5000);
    Expect(took <= 1000 + kFrameSlackMs, "the next edit read within a second, took %lu ms", took);
    ExpectTrueTime(match, kVictoryPanel, 2);
    ExpectShows(kVictoryPanel, 30, 0xFFFFFF);
}

// An edit while the top fallback holds the clock under the Menu button: another place
// ("minimap") or TopFallback=0 ("off") ends the fallback and takes the file's place; an edit
// that still says Top with the fallback on ("still_top") keeps the clock under the button.
SCENARIO(clock_top_fallback_edit)
{
    StartClockHost(ctx, ClockHostOptions{"Place=top\r\n", 7, false});
    ClockMatch &match = StartFallbackMatch();
    HudMovie *menu = FormMovie(kMenuButtonForm);
    if (ctx.variant == "still_top") {
        WriteOrvaneIni(ctx, "Place=top\r\nFontSize=22\r\n");
        DWORD took = FramesUntil(match.hud, [] { return ClockIn(kMenuButtonForm).size == 22; }, 5000);
        Expect(took <= 1000 + kFrameSlackMs, "the edit under the Menu button within a second, took %lu ms", took);
        ExpectTrueTime(match, kMenuButtonForm, 3);
        ExpectShows(kMenuButtonForm, 22, 0xCAF9FF);
        // Under's own box with the new size: 22 * 31 / 20 high, centred in the 30 of the box.
        Clip clock = ClockIn(kMenuButtonForm).clock;
        Expect(Near(clock.x, 27.95) && Near(clock.y, 44 + (30 - 34.1) * 0.5 + 5) && Near(clock.height, 34.1),
               "the clock field under the Menu button at 27.95,46.95 34.1 high, found %g,%g %g high", clock.x,
               clock.y, clock.height);
        Expect(CountOrvaneLines(ctx, kFallbackLine) == 1, "the fallback kept, not started again");
        return;
    }
    bool off = ctx.variant == "off";
    WriteOrvaneIni(ctx, off ? "Place=top\r\nTopFallback=0\r\n" : "Place=minimap\r\n");
    DWORD took = FramesUntil(match.hud, [] { return !ClockIn(kMenuButtonForm).visible; }, 5000);
    Note("the clock left the Menu button %lu ms after the edit", took);
    Expect(took <= 1000 + kFrameSlackMs, "the edit honoured within a second, took %lu ms", took);
    Expect(Near(ClipState(menu, "menu_btn").y, -9.6) && !ClipState(menu, "menu_btn.ov_plate").visible,
           "the Menu button back at -9.6 and the plate hidden");
    if (off) {
        // Place=top in a match whose panel does not run: no clock anywhere.
        match.hud.PlayTicks(match.world, 30, 6);
        for (HudFormKind host : kHosts)
            Expect(!ClockIn(host).visible, "no clock in the %s movie with TopFallback=0", HudFormName(host));
        Expect(CountOrvaneLines(ctx, kFallbackLine) == 1, "the fallback not started again");
        return;
    }
    ExpectTrueTime(match, kMinimapPanel, 3);
    ExpectShows(kMinimapPanel, 18, 0xFFFFFF);
    ExpectShownNowhereBut(kMinimapPanel);
    ExpectOrvaneLinesInOrder(ctx, {kFallbackLine, "Orvane.ini re-read", "clock made in the minimap movie"});
}

// A host form that gets a new movie while its clock was shown: the clock is hidden in the
// movie it leaves before it is made in the new one, with its hidden line, and a top fallback
// ends there. "fallback_game_over": the Menu button rebuilt at game over during the fallback,
// before its frame could hide the clock; the next match has its clock at the top.
// "gone": the same, the old movie freed: nothing is sent to it. "while_shown": the victory
// point panel rebuilt in the middle of a match.
SCENARIO(clock_movie_rebuilt)
{
    if (ctx.variant == "while_shown") {
        StartClockHost(ctx, ClockHostOptions{"Place=top\r\n"});
        ClockMatch &match = StartClockMatch();
        ExpectTrueTime(match, kVictoryPanel, 3);
        HudMovie *old = FormMovie(kVictoryPanel);
        uint32_t leftAt = TrueGameMs();
        SetFormMovie(kVictoryPanel, MakeVictoryPanelMovie());
        ExpectTrueTime(match, kVictoryPanel, 3);
        ShownClock left = ClockInMovie(old);
        Expect(!left.clock.visible && !left.shadow.visible, "the clock hidden in the movie the panel left");
        ExpectOrvaneLinesInOrder(ctx, {"clock shown",
                                       Format("clock hidden: match %u:%02u of game time", leftAt / 60000,
                                              leftAt / 1000 % 60),
                                       "clock made in the victory point movie " + MovieText(FormMovie(kVictoryPanel)),
                                       "clock shown"});
        return;
    }
    bool gone = ctx.variant == "gone";
    StartClockHost(ctx, ClockHostOptions{"Place=top\r\nPlate=1\r\n", 7, false});
    ClockMatch &match = StartFallbackMatch();
    HudMovie *old = FormMovie(kMenuButtonForm);
    size_t oldCalls = MovieCallCount(old);
    uint32_t end = TrueGameMs();
    HostSetGameOver(match.world);
    SetFormMovie(kMenuButtonForm, MakeMenuButtonMovie(7));
    if (gone)
        RetireMovie(old);
    match.hud.Frames(3);
    if (gone) {
        Expect(MovieCallCount(old) == oldCalls, "nothing sent to the freed movie");
    } else {
        ShownClock left = ClockInMovie(old);
        Expect(!left.clock.visible && !left.shadow.visible && !ClipState(old, "menu_btn.ov_plate").visible,
               "the clock and its plate hidden in the Menu button movie left behind");
        Expect(Near(ClipState(old, "menu_btn").y, -9.6), "the old Menu button back at -9.6");
    }
    Expect(!ClockIn(kMenuButtonForm).visible, "no clock shown in the new Menu button movie after game over");
    ExpectOrvaneLinesInOrder(ctx, {kFallbackLine, Format("clock hidden: match %u:%02u of game time", end / 60000,
                                                         end / 1000 % 60)});

    // The next match, with victory points: the clock at the top, nothing under the Menu button.
    SetVictoryPanelRunning(true);
    static World next;
    HostSimulatePre(next);
    match.hud.PlayTicks(next, 5);
    ExpectTrueTime(match, kVictoryPanel, 3);
    ExpectShownNowhereBut(kVictoryPanel);
    Expect(Near(ClipState(FormMovie(kMenuButtonForm), "menu_btn").y, -9.6), "the new Menu button at -9.6");
    Expect(CountOrvaneLines(ctx, "the victory point counter is back") == 0,
           "no fallback left over for the next match");
}

// A clock off when the older add-on asks for it hooks nothing and says how to turn it on; an
// edit cannot bring it. Asked for again with the clock on, it is hooked, and edits turn it off
// and on again while the game runs.
SCENARIO(clock_off_at_start)
{
    StartClockHost(ctx, ClockHostOptions{"Enabled=0\r\nPlace=minimap\r\n"});
    ExpectLog(OrvaneLog(ctx), {kShowClockLine, kClockOffLine});
    for (HudFormKind host : kHosts)
        Expect(ReadWord(Address(FrameSlotOf(host))) == Address(FrameUpdateOf(host)), "the %s slot untouched",
               HudFormName(host));
    WriteOrvaneIni(ctx, "Place=minimap\r\n");
    ClockMatch &match = StartClockMatch();
    match.hud.PlayTicks(match.world, 5);
    PlayFramesFor(match, 1500);
    for (HudFormKind host : kHosts)
        Expect(MovieCallCount(FormMovie(host)) == 0, "nothing sent to the %s movie", HudFormName(host));

    OlderClockShows(ctx);
    ExpectTrueTime(match, kMinimapPanel, 3);
    WriteOrvaneIni(ctx, "Enabled=0\r\nPlace=minimap\r\n");
    DWORD took = FramesUntil(match.hud, [] { return !ClockIn(kMinimapPanel).visible; }, 5000);
    Expect(took <= 1000 + kFrameSlackMs, "the clock hidden within a second of Enabled=0, took %lu ms", took);
    WriteOrvaneIni(ctx, "Place=minimap\r\n");
    took = FramesUntil(match.hud, [] { return ClockIn(kMinimapPanel).visible; }, 5000);
    Expect(took <= 1000 + kFrameSlackMs, "the clock shown within a second of Enabled=1, took %lu ms", took);
    ExpectTrueTime(match, kMinimapPanel, 2);
    Expect(CountOrvaneLines(ctx, kClockOffLine) == 1, "the off line only for the call that found the clock off");
}

// Orvane.ini held by another program when the older add-on asks for the clock: nothing is
// decided until it is read. Held for a second with Enabled=0 (off), no form is hooked and the
// lines say why; with Enabled=1 (on), the clock comes where the file puts it, at its size.
SCENARIO(clock_settings_held_at_start)
{
    const std::string &held = ctx.variant;
    if (held != "off" && held != "on")
        Fail("off or on; given %s", held.c_str());
    bool enabled = held == "on";
    StartClockHost(ctx, ClockHostOptions{enabled ? "Place=minimap\r\nFontSize=24\r\n" : "Enabled=0\r\n", 7, true,
                                         false});
    HANDLE file = HoldFile(OrvaneIni(ctx));
    OlderClockShows(ctx);
    Sleep(1000);
    CloseHandle(file);
    WaitForLine(OrvaneLog(ctx), "Orvane.ini was held by another program at start: read ", 2000);
    if (!enabled) {
        WaitForLine(OrvaneLog(ctx), kClockOffLine, 2000);
        std::vector<std::string> lines = OrvaneLines(ctx);
        Expect(lines.size() == 3 && lines[0] == kShowClockLine && lines[2] == kClockOffLine,
               "the request, the wait and the clock off, found %zu lines", lines.size());
        for (HudFormKind host : kHosts)
            Expect(ReadWord(Address(FrameSlotOf(host))) == Address(FrameUpdateOf(host)), "the %s slot untouched",
                   HudFormName(host));
        return;
    }
    ClockMatch &match = StartClockMatch();
    ExpectTrueTime(match, kMinimapPanel, 3);
    ExpectShows(kMinimapPanel, 24, 0xFFFFFF);
    ExpectShownNowhereBut(kMinimapPanel);
    Expect(CountOrvaneLines(ctx, kClockOffLine) == 0, "no off line");
}
