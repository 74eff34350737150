/*
 * Turns what was found in an executable into one verdict per feature, a state with a sentence for
 * the player, and sums the verdicts up in a closing line. DecideFeatures fills the caller's array
 * through one function per feature, and one for the three clock places together. They work from
 * the findings and never from another verdict, so their order is free. Conditions that shut a
 * feature off are tested before those that cost it only a part, and the first that fails gives the
 * reason.
 */
#include "check/feature_verdicts.h"

#include <cstring>

#include "patch/feature_lines.h"
#include "patch/host_profile.h"
#include "startup/format_bounded.h"

namespace {

// Indexed by CheckedFeature, so the order must follow that enum. An enumerator added without its
// name here would still compile and leave a null pointer at the end.
const char *const kFeatureNames[CHECKED_FEATURE_COUNT] = {
    "the recharge numbers",
    "exact seconds on the global buttons",
    "numbers without the game's sweep (a squad selected again)",
    "the match core (simulation hooks, match start and end)",
    "the loading screen patch",
    "the clock by the Menu button (Place=under, left, menu)",
    "the clock at the top (Place=top)",
    "the clock above the minimap (Place=minimap)",
};

const char kNoMatchSeen[] = "no match is ever seen, because the match core cannot follow the game's simulation";
const char kNoNumbers[] = "no recharge numbers at all";

void Works(FeatureVerdict &verdict)
{
    // The starting point for Without, which needs this state and a terminated text to build on.
    verdict.state = FeatureState::Works;
    FormatBounded(verdict.text, sizeof verdict.text, "works");
}

void Off(FeatureVerdict &verdict, const char *why)
{
    // Replaces whatever the verdict held. Callers stop after it, because a later Without would
    // append its part to the "off" text.
    verdict.state = FeatureState::Off;
    FormatBounded(verdict.text, sizeof verdict.text, "off: %s", why);
}

// Adds one missing part to a "works without" verdict, the parts joined by "; ".
void Without(FeatureVerdict &verdict, const char *part)
{
    size_t used = std::strlen(verdict.text);
    // The state tells the first part from later ones. The first replaces the bare "works"; the
    // second is added to it, as in "works without game over; the end of the match scripts".
    if (verdict.state == FeatureState::Works) {
        verdict.state = FeatureState::WorksWithout;
        FormatBounded(verdict.text, sizeof verdict.text, "works without %s", part);
    } else {
        // Starts on the old terminator and passes only the room left, so the joined text stays
        // within verdict.text.
        FormatBounded(verdict.text + used, sizeof verdict.text - used, "; %s", part);
    }
}

// The HUD movies are recognised by their virtual tables in the game's read-only data.
void MoviesUnrecognised(FeatureVerdict &verdict)
{
    const HostProfileRow &range = HostProfileEntry(HOST_RDATA_RANGE);
    char why[160];
    FormatBounded(why, sizeof why,
                  "the game's HUD movies will not be recognised (this file has no data at %08X to %08X, where "
                  "DOW2.exe 3.19 keeps their virtual tables)",
                  range.address, range.address + range.length - 1);
    // The printed range includes its last byte, hence the minus one: a range at 00001000 with
    // length 100 (hex) reads 00001000 to 000010FF.
    Off(verdict, why);
}

bool NumbersOn(const HostFindings &f)
{
    // The same three conditions that DecideNumbers tests one by one to name a reason. Change them
    // together, or the verdicts that depend on the numbers will contradict the first one.
    return RechargeNumbersPlaced(f.setProgress) && f.simulate == 1 && f.readOnlyData;
}

// Only the two button updates draw numbers: the ability buttons' and the global buttons' own.
bool AbilityButtonsDrawn(const HostFindings &f)
{
    return f.abilityButtonUpdate == 1 && f.abilityUpdateFunction;
}

bool GlobalButtonsDrawn(const HostFindings &f)
{
    // A place that is as expected is not enough: the hook there continues into the game's own
    // update, which must lie in code too.
    return GlobalButtonsExact(f.globalTicksReadable, f.globalButtonUpdate) && f.globalUpdateFunction;
}

void DecideNumbers(const HostFindings &f, FeatureVerdict &verdict)
{
    // The order decides which reason the player reads: a file that fails both the simulation and
    // the read-only data is told only about the simulation.
    if (!RechargeNumbersPlaced(f.setProgress)) {
        Off(verdict, "the game's button code is not as in DOW2.exe 3.19");
    } else if (f.simulate != 1) {
        Off(verdict, kNoMatchSeen);
    } else if (!f.readOnlyData) {
        MoviesUnrecognised(verdict);
    } else if (AbilityButtonsDrawn(f)) {
        // The ability buttons alone are enough for a full "works" here. What the global buttons
        // lose in that case is told by DecideGlobalExact.
        Works(verdict);
    } else if (GlobalButtonsDrawn(f)) {
        Works(verdict);
        Without(verdict, "the 16 ability buttons: numbers only on the global ability buttons, in exact seconds");
    } else {
        Off(verdict, "no number on any button: neither the ability buttons' update nor the global buttons' is as in "
                     "DOW2.exe 3.19");
    }
}

void DecideGlobalExact(const HostFindings &f, FeatureVerdict &verdict)
{
    // The detailed reason already stands in the verdict on the numbers, so this one only points to
    // the outcome.
    if (!NumbersOn(f))
        Off(verdict, kNoNumbers);
    else if (GlobalButtonsDrawn(f))
        Works(verdict);
    else if (AbilityButtonsDrawn(f))
        Off(verdict, "a global button gets a number only if the game updates it as an ability button, guessed from "
                     "its sweep");
    else
        Off(verdict, "no number on a global button: neither its own update nor the ability buttons' is as in "
                     "DOW2.exe 3.19");
}

void DecideNumbersWithoutSweep(const HostFindings &f, FeatureVerdict &verdict)
{
    if (!NumbersOn(f)) {
        Off(verdict, kNoNumbers);
        return;
    }
    if (!AbilityButtonsDrawn(f)) {
        Off(verdict, "no number on an ability button at all: their update is not as in DOW2.exe 3.19");
        return;
    }
    Works(verdict);
    // Any one of the three conditions failing costs the same part, so they share one text and the
    // feature still works from the sweep.
    if (!ReasonsCallTried(f.abilityButtonUpdate) || f.reasonsCall != 1 || !f.reasonsFunction)
        Without(verdict, "the game's reasons (recharging, locked): numbers from the sweep alone");
}

void DecideMatchCore(const HostFindings &f, FeatureVerdict &verdict)
{
    if (f.simulate != 1) {
        Off(verdict, "World::Simulate is not imported where DOW2.exe 3.19 imports it: no match is ever seen, so no "
                     "numbers and no clock");
        return;
    }
    // From here on nothing shuts the core off. Each test stands alone and adds its part, so
    // several can fail together and all are named, in this order.
    Works(verdict);
    if (f.simulatePre != 1)
        Without(verdict, "the match start while loading (a match starts at its first tick)");
    if (f.matchEnd != 1)
        Without(verdict, "the match end (the clock stays on the post-game screen)");
    if (f.gameOver != 1)
        Without(verdict, "game over");
    if (f.endScript != 1)
        Without(verdict, "the end of the match scripts");
    // Without the session the match core reads no session flags: never online.
    if (!f.sessionPointer)
        Without(verdict, "knowing whether a match is online (a clock with OnlineOnly=1 never shows)");
}

void DecideLoadingScreen(const HostFindings &f, FeatureVerdict &verdict)
{
    // Tested before the patch's own place, because a matching place is of no use when the
    // simulation cannot be hooked.
    if (f.simulate != 1)
        Off(verdict, "it is placed only once the simulation is hooked, which it cannot be");
    else if (f.loadingScreen != 1)
        Off(verdict, "the loading screen after a match does not end it (game over and the end of the match scripts "
                     "still do)");
    else
        Works(verdict);
}

// The common conditions of every clock place: a match seen, the movies recognised.
bool ClockCanShow(const HostFindings &f, FeatureVerdict &verdict)
{
    // When this returns false the verdict is already written, and DecideClocks leaves that place
    // alone.
    if (f.simulate != 1) {
        Off(verdict, kNoMatchSeen);
        return false;
    }
    if (!f.readOnlyData) {
        MoviesUnrecognised(verdict);
        return false;
    }
    return true;
}

void DecideClocks(const HostFindings &f, FeatureVerdict (&verdicts)[CHECKED_FEATURE_COUNT])
{
    // The Menu button and the victory point panel continue into the same frame function, so losing
    // it rules out both places; the minimap has its own.
    bool menu = f.clockSlot[kHostMenuButton] == 1 && f.menuFrameFunction;
    bool panel = f.clockSlot[kHostVictoryPanel] == 1 && f.menuFrameFunction;
    bool minimap = f.clockSlot[kHostMinimap] == 1 && f.minimapFrameFunction;

    FeatureVerdict &byMenu = verdicts[CHECKED_CLOCK_MENU_BUTTON];
    if (ClockCanShow(f, byMenu)) {
        if (menu)
            Works(byMenu);
        else
            Off(byMenu, "the Menu button form is not as in DOW2.exe 3.19");
    }

    // A top clock moves under the Menu button while the victory point panel does not run.
    FeatureVerdict &top = verdicts[CHECKED_CLOCK_TOP];
    if (ClockCanShow(f, top)) {
        if (panel && menu) {
            Works(top);
        } else if (panel) {
            Works(top);
            Without(top, "the top fallback: no clock in a match without victory points");
        } else if (menu) {
            // For example, with the Menu button's slot at 1, the panel's at 0 and the frame
            // function in code, the top clock works without the panel.
            Works(top);
            Without(top, "the victory point panel: the clock shows under the Menu button instead (with "
                         "TopFallback=1)");
        } else {
            Off(top, "neither the victory point panel nor the Menu button form is as in DOW2.exe 3.19");
        }
    }

    FeatureVerdict &aboveMinimap = verdicts[CHECKED_CLOCK_MINIMAP];
    if (ClockCanShow(f, aboveMinimap)) {
        if (minimap)
            Works(aboveMinimap);
        else
            Off(aboveMinimap, "the minimap panel form is not as in DOW2.exe 3.19");
    }
}

} // namespace

const char *CheckedFeatureName(CheckedFeature feature)
{
    return kFeatureNames[feature];
}

void DecideFeatures(const HostFindings &findings, FeatureVerdict (&verdicts)[CHECKED_FEATURE_COUNT])
{
    DecideNumbers(findings, verdicts[CHECKED_NUMBERS]);
    DecideGlobalExact(findings, verdicts[CHECKED_GLOBAL_EXACT]);
    DecideNumbersWithoutSweep(findings, verdicts[CHECKED_NUMBERS_WITHOUT_SWEEP]);
    DecideMatchCore(findings, verdicts[CHECKED_MATCH_CORE]);
    DecideLoadingScreen(findings, verdicts[CHECKED_LOADING_SCREEN]);
    // Fills the last three entries, so that after this call every element of the caller's array is
    // set.
    DecideClocks(findings, verdicts);
}

void ClosingLine(const FeatureVerdict (&verdicts)[CHECKED_FEATURE_COUNT], char *out, size_t size)
{
    char missing[kVerdictChars * 2] = "";
    for (int i = 0; i < CHECKED_FEATURE_COUNT; ++i) {
        if (verdicts[i].state == FeatureState::Works)
            continue;
        // Zero only before the first name, which therefore gets no comma. With the numbers off and
        // the loading screen working in part, the list reads "the recharge numbers, the loading
        // screen patch in part".
        size_t used = std::strlen(missing);
        FormatBounded(missing + used, sizeof missing - used, "%s%s%s", used ? ", " : "",
                      CheckedFeatureName(static_cast<CheckedFeature>(i)),
                      verdicts[i].state == FeatureState::Off ? "" : " in part");
    }
    // An empty list means that every state was Works, the same test by which CheckExecutable
    // chooses its exit status.
    if (!missing[0])
        FormatBounded(out, size, "every feature will work: nothing to do");
    else
        FormatBounded(out, size,
                      "some features will not work: missing %s; send this output with Quellin.log to the add-on's "
                      "maintainers",
                      missing);
}
