// Quellin.ini edited while the game runs: each edit reaches the numbers on screen within a
// second with the fewest commands; a file that cannot be read keeps the values in force; the
// numbers that were off at the start stay off. Against the simulator's truth.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "expected_lines.h"
#include "recharge_host.h"

using namespace sim;

namespace {

constexpr uint32_t kShield = 102;  // 15 s
constexpr uint32_t kBolt = 101;    // 40 s
const char kLockedLine[] =
    "Quellin.ini could not be opened (another program holds it): the values in force stay; tried again every second";

std::wstring QuellinIni(const Context &ctx)
{
    return InWork(ctx, L"Quellin.ini");
}

void EditQuellinIni(const Context &ctx, const std::string &lines)
{
    WriteEditedFile(QuellinIni(ctx), "[Quellin]\r\n" + lines);
}

// The re-read line of these values.
std::string ReReadLine(int enabled, int digitSize, uint32_t color, int trace = 0, int soonSeconds = 0,
                       uint32_t soonColor = 0xFF3030, int minSeconds = 0, int tenthsSeconds = 0, int soonSize = 0)
{
    return Format("Quellin.ini re-read: Enabled=%d DigitSize=%d Color=%06X Trace=%d SoonSeconds=%d SoonColor=%06X "
                  "MinSeconds=%d TenthsSeconds=%d SoonSize=%d",
                  enabled, digitSize, color, trace, soonSeconds, soonColor, minSeconds, tenthsSeconds, soonSize);
}

size_t CountRechargeLines(const Context &ctx, const std::string &prefix)
{
    size_t count = 0;
    for (const std::string &line : RechargeLines(ctx))
        count += line.rfind(prefix, 0) == 0;
    return count;
}

// A squad with a 15 s and a 40 s ability on buttons 0 and 1, both used and counting.
SquadPlay &StartEditMatch(const Context &ctx, const std::string &settings)
{
    StartRechargeHost(ctx, settings);
    DefineAbility(kShield, 150);
    DefineAbility(kBolt, 400);
    SquadPlay &match = PlaySelectedSquad({kShield, kBolt}, 5);
    UseAbility(match.squad, kShield);
    UseAbility(match.squad, kBolt);
    match.hud.PlayTicks(match.world, 5);
    Expect(ShownSeconds(0) > 0 && ShownSeconds(1) > 0, "both numbers shown");
    return match;
}

void ExpectTrueNumbers(const char *when)
{
    for (int button = 0; button < 2; ++button)
        Expect(ShownSeconds(button) > 0 && std::abs(ShownSeconds(button) - TrueSecondsLeft(button)) <= 1,
               "button %d to show %d %s, found %d", button, TrueSecondsLeft(button), when, ShownSeconds(button));
}

// Frames for this long, the HUD playing, the file looked at twice at least.
void PlayFramesFor(HudThread &hud, DWORD ms)
{
    FramesUntil(hud, [] { return false; }, ms);
}

// How long it took until `done`, at most a second and the emulator's slack.
template <typename Done> void ExpectWithinASecond(HudThread &hud, Done done, const char *what)
{
    DWORD took = FramesUntil(hud, done, 5000);
    Note("%s after %lu ms", what, took);
    Expect(took <= 1000 + kFrameSlackMs, "%s within a second of the edit, took %lu ms", what, took);
}

// Commands of one kind on the clip at `path` since the calls were cleared.
size_t CallsOn(const char *command, const std::string &path)
{
    return CountCalls(command, path);
}

} // namespace

SCENARIO(recharge_edits)
{
    const std::string &edit = ctx.variant;
    if (edit == "enabled") {
        // Off mid-recharge: every number hidden at once, nothing drawn while off though the
        // recharges go on; on again: the numbers back where the recharges stand.
        SquadPlay &match = StartEditMatch(ctx, "");
        EditQuellinIni(ctx, "Enabled=0\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownSeconds(0) == 0 && ShownSeconds(1) == 0; },
                            "both numbers hidden");
        Expect(HasRechargeLine(ctx, ReReadLine(0, 26, 0xFFFFFF)), "the re-read line with Enabled=0");
        ClearMovieCalls(TheHudMovie());
        match.hud.PlayTicks(match.world, 40);
        Expect(MovieCalls(TheHudMovie()).empty(), "no command while the numbers are off, found %zu",
               MovieCalls(TheHudMovie()).size());
        EditQuellinIni(ctx, "Enabled=1\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownSeconds(0) > 0 && ShownSeconds(1) > 0; }, "both numbers back");
        ExpectTrueNumbers("where the recharge stands once back");
        for (int tick = 0; tick < 20; ++tick) {
            match.hud.PlayTicks(match.world, 1);
            ExpectTrueNumbers("while counting again");
        }
        return;
    }
    if (edit == "movie_replaced") {
        // The game rebuilds its HUD movie while both numbers show, and the old movie's memory
        // holds another object of the game: the edits that turn the numbers off and on again
        // reach the new movie alone, never the old memory.
        SquadPlay &match = StartEditMatch(ctx, "");
        HudMovie *old = TheHudMovie();
        ReplaceHudMovie(MakeHudMovie());
        ReuseMovieMemory(old);
        match.hud.PlayTicks(match.world, 5);
        ExpectTrueNumbers("in the new movie");
        EditQuellinIni(ctx, "Enabled=0\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownSeconds(0) == 0 && ShownSeconds(1) == 0; },
                            "both numbers hidden in the new movie");
        EditQuellinIni(ctx, "Enabled=1\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownSeconds(0) > 0 && ShownSeconds(1) > 0; }, "both numbers back");
        for (int tick = 0; tick < 10; ++tick) {
            match.hud.PlayTicks(match.world, 1);
            ExpectTrueNumbers("in the new movie after the edits");
        }
        Expect(CallsIntoReusedMemory() == 0, "no call into the old movie's memory, found %ld", CallsIntoReusedMemory());
        return;
    }
    if (edit == "emptied") {
        // An editor that saves by emptying the file and then writing it within one write time: a
        // look between the two reads the empty file (every default: the numbers on again), and the
        // write after it is read too, the player's Enabled=0 back in force.
        SquadPlay &match = StartEditMatch(ctx, "");
        EditQuellinIni(ctx, "Enabled=0\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownSeconds(0) == 0 && ShownSeconds(1) == 0; },
                            "both numbers hidden");
        WriteEditedFile(QuellinIni(ctx), "");
        ExpectWithinASecond(match.hud, [] { return ShownSeconds(0) > 0 && ShownSeconds(1) > 0; },
                            "the numbers on again while the file is empty");
        WriteWithinSameTime(QuellinIni(ctx), "[Quellin]\r\nEnabled=0\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownSeconds(0) == 0 && ShownSeconds(1) == 0; },
                            "both numbers hidden again once the file is written");
        Expect(CountRechargeLines(ctx, ReReadLine(0, 26, 0xFFFFFF)) == 2 &&
                   CountRechargeLines(ctx, ReReadLine(1, 26, 0xFFFFFF)) == 1,
               "the re-read lines of Enabled=0, the empty file and Enabled=0 again");
        match.hud.PlayTicks(match.world, 20);
        Expect(ShownSeconds(0) == 0 && ShownSeconds(1) == 0, "the numbers stay off");
        return;
    }
    if (edit == "digit_size") {
        // Each copy on the buttons placed and scaled once for the new size: the soon copy shown on
        // button 0, its first copy hidden beside it, and the copy shown on button 1.
        SquadPlay &match = StartEditMatch(ctx, "SoonSeconds=5\r\n");
        match.hud.PlayTicks(match.world, 100);  // button 0 in its last five seconds
        Expect(ShownOnButton(0).copy == "ability_btn00.ov_cd_soon" && ShownOnButton(1).copy == "ability_btn01.ov_cd",
               "the soon copy on button 0, the first on button 1");
        ClearMovieCalls(TheHudMovie());
        EditQuellinIni(ctx, "SoonSeconds=5\r\nDigitSize=40\r\n");
        ExpectWithinASecond(match.hud, [] { return ClipState(TheHudMovie(), "ability_btn01.ov_cd").scaleX == 2.5; },
                            "the new size");
        PlayFramesFor(match.hud, 300);
        for (const char *copy : {"ability_btn00.ov_cd_soon", "ability_btn00.ov_cd", "ability_btn01.ov_cd"}) {
            Expect(CallsOn("Receive_SetMovieClipPosition", copy) == 1 && CallsOn("Receive_SetMovieClipScale", copy) == 1,
                   "%s placed and scaled once, found %zu and %zu", copy, CallsOn("Receive_SetMovieClipPosition", copy),
                   CallsOn("Receive_SetMovieClipScale", copy));
            ExpectPlacedAt(copy, 62.5, 44, 2.5);
        }
        Expect(CallsBesideChecks() == 6, "nothing else sent, found %zu", CallsBesideChecks());
        Expect(HasRechargeLine(ctx, ReReadLine(1, 40, 0xFFFFFF, 0, 5)), "the re-read line");
        ExpectTrueNumbers("at the new size");
        return;
    }
    if (edit == "soon_size") {
        // The soon copy shown on button 0 placed and scaled once for the new SoonSize, centred as
        // DigitSize centres; the copies at DigitSize left alone. Button 1's soon copy, made at its
        // crossing after the edit, takes SoonSize when it is made.
        SquadPlay &match = StartEditMatch(ctx, "SoonSeconds=5\r\n");
        match.hud.PlayTicks(match.world, 100);
        Expect(ShownOnButton(0).copy == "ability_btn00.ov_cd_soon", "the soon copy on button 0");
        ClearMovieCalls(TheHudMovie());
        EditQuellinIni(ctx, "SoonSeconds=5\r\nSoonSize=36\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownOnButton(0).scale == 2.25; }, "the new size");
        PlayFramesFor(match.hud, 300);
        Expect(CallsOn("Receive_SetMovieClipPosition", "ability_btn00.ov_cd_soon") == 1 &&
                   CallsOn("Receive_SetMovieClipScale", "ability_btn00.ov_cd_soon") == 1 && CallsBesideChecks() == 2,
               "the soon copy placed and scaled once, nothing else sent, found %zu commands", CallsBesideChecks());
        ExpectPlacedAt("ability_btn00.ov_cd_soon", 59.45, 42.8, 2.25);
        ExpectPlacedAt("ability_btn00.ov_cd", 51.825, 39.8, 1.625);
        ExpectPlacedAt("ability_btn01.ov_cd", 51.825, 39.8, 1.625);
        Expect(HasRechargeLine(ctx, ReReadLine(1, 26, 0xFFFFFF, 0, 5, 0xFF3030, 0, 0, 36)), "the re-read line");
        ExpectTrueNumbers("at the new size");
        match.hud.PlayTicks(match.world, 260);  // button 1 into its last five seconds
        ShownNumber soon = ShownOnButton(1);
        Expect(soon.copy == "ability_btn01.ov_cd_soon" && soon.scale == 2.25,
               "button 1's soon copy at the new size from its crossing, found %s at %g", soon.copy.c_str(), soon.scale);
        ExpectPlacedAt("ability_btn01.ov_cd_soon", 59.45, 42.8, 2.25);
        return;
    }
    if (edit == "tenths") {
        // TenthsSeconds=10 while button 0 has under ten seconds left: its number in tenths within
        // a second, one text a tick from then on; button 1, further from its end, in whole seconds.
        // Back to 0: whole seconds again.
        SquadPlay &match = StartEditMatch(ctx, "");
        match.hud.PlayTicks(match.world, 70);
        EditQuellinIni(ctx, "TenthsSeconds=10\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownOnButton(0).tenths > 0; }, "tenths on button 0");
        Expect(HasRechargeLine(ctx, ReReadLine(1, 26, 0xFFFFFF, 0, 0, 0xFF3030, 0, 10)), "the re-read line");
        ClearMovieCalls(TheHudMovie());
        for (int tick = 0; tick < 20; ++tick) {
            match.hud.PlayTicks(match.world, 1, 2);
            for (int button = 0; button < 2; ++button) {
                ShownNumber number = ShownOnButton(button);
                Expect(ShowsTime(number, ButtonTruth(button).msLeft, 10, false),
                       "button %d to show %s at tick %d, found %s", button,
                       TimeText(ButtonTruth(button).msLeft, 10).c_str(), HostMatchTicks(), number.text.c_str());
            }
            Expect(ShownOnButton(0).tenths > 0 && ShownOnButton(1).tenths == 0, "tenths on button 0 alone, found %s "
                   "and %s", ShownOnButton(0).text.c_str(), ShownOnButton(1).text.c_str());
        }
        Expect(CallsOn("Receive_SetText", "ability_btn00.ov_cd.count_text") <= 20,
               "at most one text a tick on button 0, found %zu in 20 ticks",
               CallsOn("Receive_SetText", "ability_btn00.ov_cd.count_text"));
        EditQuellinIni(ctx, "TenthsSeconds=0\r\n");
        ExpectWithinASecond(match.hud, [] { return ShownOnButton(0).tenths == 0; }, "whole seconds on button 0");
        ExpectTrueNumbers("in whole seconds again");
        return;
    }
    if (edit == "color") {
        // A colour: each copy shown coloured once. Back to FFFFFF: the game's own colour again,
        // in a copy that never took one, never a colour sent for it.
        SquadPlay &match = StartEditMatch(ctx, "");
        ClearMovieCalls(TheHudMovie());
        EditQuellinIni(ctx, "Color=00FF00\r\n");
        ExpectWithinASecond(
            match.hud, [] { return ShownOnButton(0).color == 0x00FF00 && ShownOnButton(1).color == 0x00FF00; },
            "both numbers in 00FF00");
        PlayFramesFor(match.hud, 300);
        Expect(CallsOn("Receive_SetTextColor", "ability_btn00.ov_cd.count_text") == 1 &&
                   CallsOn("Receive_SetTextColor", "ability_btn01.ov_cd.count_text") == 1 && CallsBesideChecks() == 2,
               "one colour command per copy and nothing else, found %zu commands", CallsBesideChecks());
        ClearMovieCalls(TheHudMovie());
        EditQuellinIni(ctx, "Color=FFFFFF\r\n");
        ExpectWithinASecond(match.hud,
                            [] {
                                return ShownOnButton(0).color == kGameCountTextColor &&
                                       ShownOnButton(1).color == kGameCountTextColor;
                            },
                            "both numbers in the game's own colour");
        Expect(CountCalls("Receive_SetTextColor", "") == 0, "no colour sent for the game's own");
        ExpectTrueNumbers("in the game's own colour");
        match.hud.PlayTicks(match.world, 150);
        UseAbility(match.squad, kShield);
        match.hud.PlayTicks(match.world, 5);
        Expect(ShownOnButton(0).seconds > 0 && ShownOnButton(0).color == kGameCountTextColor,
               "the next recharge in the game's own colour, found %06X", ShownOnButton(0).color);
        Expect(HasRechargeLine(ctx, ReReadLine(1, 26, 0x00FF00)) && HasRechargeLine(ctx, ReReadLine(1, 26, 0xFFFFFF)),
               "both re-read lines");
        return;
    }
    if (edit == "trace") {
        SquadPlay &match = StartEditMatch(ctx, "");
        Expect(CountRechargeLines(ctx, "trace ") == 0, "no trace line without Trace");
        EditQuellinIni(ctx, "Trace=1\r\n");
        ExpectWithinASecond(match.hud, [&ctx] { return CountRechargeLines(ctx, "trace ") > 0; }, "trace lines");
        EditQuellinIni(ctx, "Trace=0\r\n");
        ExpectWithinASecond(match.hud, [&ctx] { return HasRechargeLine(ctx, ReReadLine(1, 26, 0xFFFFFF)); },
                            "Trace=0 read");
        size_t lines = CountRechargeLines(ctx, "trace ");
        match.hud.PlayTicks(match.world, 30);
        PlayFramesFor(match.hud, 2500);
        Expect(CountRechargeLines(ctx, "trace ") == lines, "no trace line once Trace=0 is read");
        return;
    }
    if (edit == "locked" || edit == "large" || edit == "removed") {
        // A file that is not read (held by another program, too large, gone) keeps the values in
        // force, DigitSize 20 here, and says why once; the next file that can be read is read.
        SquadPlay &match = StartEditMatch(ctx, "DigitSize=20\r\n");
        ExpectPlacedAt("ability_btn00.ov_cd", 47.25, 38, 1.25);
        HANDLE held = INVALID_HANDLE_VALUE;
        std::string line;
        if (edit == "locked") {
            held = HoldEditedFile(QuellinIni(ctx), "[Quellin]\r\nDigitSize=40\r\n");
            line = kLockedLine;
        } else if (edit == "large") {
            std::string lines = "[Quellin]\r\n";
            while (lines.size() < 300 * 1024)
                lines += "; a comment line of a file that grew out of all measure, 64 characters\r\n";
            lines += "DigitSize=40\r\n";
            WriteEditedFile(QuellinIni(ctx), lines);
            line = Format("Quellin.ini not read: %zu KiB, more than the 64 KiB a settings file may have; the values "
                          "in force stay",
                          (lines.size() + 1023) / 1024);
        } else {
            Expect(DeleteFileW(QuellinIni(ctx).c_str()) != 0, "Quellin.ini removed");
        }
        PlayFramesFor(match.hud, 2600);
        match.hud.PlayTicks(match.world, 20);
        ExpectPlacedAt("ability_btn00.ov_cd", 47.25, 38, 1.25);
        ExpectTrueNumbers("with the values in force");
        Expect(CountRechargeLines(ctx, "Quellin.ini") == (line.empty() ? 0u : 1u) &&
                   (line.empty() || CountRechargeLines(ctx, line) == 1),
               "%s, no re-read", line.empty() ? "no line for a file removed" : ("the one line " + line).c_str());
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        else
            EditQuellinIni(ctx, "DigitSize=40\r\n");
        ExpectWithinASecond(match.hud, [] { return ClipState(TheHudMovie(), "ability_btn00.ov_cd").scaleX == 2.5; },
                            "the file's values");
        ExpectPlacedAt("ability_btn01.ov_cd", 62.5, 44, 2.5);
        Expect(HasRechargeLine(ctx, ReReadLine(1, 40, 0xFFFFFF)), "the re-read line");
        return;
    }
    if (edit == "off_at_start" || edit == "refused") {
        // Nothing patched at the start (Enabled=0, or the host's SetProgress not as in 3.19):
        // no edit turns the numbers on, and nothing reads the file again.
        bool refused = edit == "refused";
        if (refused) {
            LayHud(MakeHudMovie());
            LaySetProgress(HostBytes::Different);
            WriteFileBytes(QuellinIni(ctx), "[Quellin]\r\nEnabled=1\r\n");
            StartHostWithAddon(ctx);
        } else {
            StartRechargeHost(ctx, "Enabled=0\r\n");
            ExpectLog(InWork(ctx, L"Quellin.log"), {kBannerOff});
        }
        const HostProfileRow &progress = HostProfileEntry(SITE_SET_PROGRESS);
        std::vector<uint8_t> before(reinterpret_cast<const uint8_t *>(progress.address),
                                    reinterpret_cast<const uint8_t *>(progress.address) + progress.length);
        DefineAbility(kShield, 150);
        SquadPlay &match = PlaySelectedSquad({kShield}, 5);
        UseAbility(match.squad, kShield);
        EditQuellinIni(ctx, "Enabled=1\r\nDigitSize=30\r\n");
        match.hud.PlayTicks(match.world, 10);
        PlayFramesFor(match.hud, 2600);
        match.hud.PlayTicks(match.world, 10);
        Expect(ShownSeconds(0) == 0 && MovieCalls(TheHudMovie()).empty(), "no number, no command after the edit");
        Expect(CountRechargeLines(ctx, "Quellin.ini") == 0, "the file not read again");
        Expect(std::equal(before.begin(), before.end(), reinterpret_cast<const uint8_t *>(progress.address)),
               "SetProgress as it was");
        return;
    }
    Fail("an edit: enabled, movie_replaced, emptied, digit_size, soon_size, tenths, color, trace, locked, large, removed, off_at_start "
         "or refused; given %s",
         edit.c_str());
}

namespace {

// What the add-on may patch, as the game holds it now: SetProgress's first bytes, the two
// button update slots and the reasons call.
std::vector<uint8_t> RechargePlaces()
{
    std::vector<uint8_t> bytes;
    for (HostRow row : {SITE_SET_PROGRESS, SITE_GLOBAL_BUTTON_UPDATE, SITE_ABILITY_BUTTON_UPDATE, SITE_REASONS_CALL}) {
        const HostProfileRow &place = HostProfileEntry(row);
        size_t length = place.length ? place.length : 4;
        const auto *at = reinterpret_cast<const uint8_t *>(place.address);
        bytes.insert(bytes.end(), at, at + length);
    }
    return bytes;
}

} // namespace

// Quellin.ini held by another program while the add-on starts: nothing is decided until it is
// read. Held for a second with Enabled=0 (off), the game's places stay as they were, and the
// banner and the next line say why; with Enabled=1 (on), the numbers come once it is read. Held
// longer than the start waits (long), the defaults are in force, the line says so, and the file
// is read once released: its DigitSize=20 then reaches the number on screen.
SCENARIO(recharge_settings_held_at_start)
{
    const std::string &held = ctx.variant;
    if (held != "off" && held != "on" && held != "long")
        Fail("off, on or long; given %s", held.c_str());
    bool enabled = held != "off";
    WriteFileBytes(QuellinIni(ctx), enabled ? "[Quellin]\r\nEnabled=1\r\nDigitSize=20\r\n" : "[Quellin]\r\nEnabled=0\r\n");
    LayHud(MakeHudMovie());
    const std::vector<uint8_t> before = RechargePlaces();
    HANDLE file = HoldFile(QuellinIni(ctx));
    StartHostWithAddon(ctx);
    DWORD holdMs = held == "long" ? 6500 : 1000;
    Sleep(holdMs);
    CloseHandle(file);
    const std::wstring log = InWork(ctx, L"Quellin.log");
    WaitForLine(log, "Quellin 9 (", 2000);
    DefineAbility(kShield, 150);
    SquadPlay &match = PlaySelectedSquad({kShield}, 5);
    UseAbility(match.squad, kShield);
    match.hud.PlayTicks(match.world, 10);
    std::vector<std::string> lines = RechargeLines(ctx);
    Expect(lines.size() >= 2, "the banner and the line of the held file, found %zu lines", lines.size());
    if (held == "off") {
        Expect(lines[0] == kBannerOff, "the banner off first, found %s", lines[0].c_str());
        Expect(lines[1].rfind("Quellin.ini was held by another program at start: read ", 0) == 0 && lines.size() == 2,
               "then the line of the wait alone, found %s and %zu lines", lines[1].c_str(), lines.size());
        Expect(RechargePlaces() == before, "the game's places as they were");
        Expect(ShownSeconds(0) == 0 && MovieCalls(TheHudMovie()).empty(), "no number, no command");
        return;
    }
    Expect(lines[0] == kBannerOn, "the banner on first, found %s", lines[0].c_str());
    Expect(RechargePlaces() != before, "the game patched");
    Expect(std::abs(ShownSeconds(0) - TrueSecondsLeft(0)) <= 1 && ShownSeconds(0) > 0,
           "button 0 to show %d, found %d", TrueSecondsLeft(0), ShownSeconds(0));
    if (held == "on") {
        Expect(lines[1].rfind("Quellin.ini was held by another program at start: read ", 0) == 0,
               "the line of the wait, found %s", lines[1].c_str());
        ExpectPlacedAt("ability_btn00.ov_cd", 47.25, 38, 1.25);
        return;
    }
    Expect(lines[1].rfind("Quellin.ini could not be read at start: the defaults are in force (another program held "
                          "it for ",
                          0) == 0,
           "the line of the defaults, found %s", lines[1].c_str());
    ExpectWithinASecond(match.hud, [] { return ClipState(TheHudMovie(), "ability_btn00.ov_cd").scaleX == 1.25; },
                        "the file's DigitSize once it is read");
    Expect(HasRechargeLine(ctx, ReReadLine(1, 20, 0xFFFFFF)), "the re-read line");
}
