/*
 * Checks how findings about an executable become one verdict for each feature and then a single
 * closing line, with no file being read. A case starts from findings in which nothing is missing,
 * takes something away and hands the result to DecideFeatures, which fills an array indexed by
 * feature. ClosingLine then sums up that array. Verdict texts are compared in full, so a word
 * changed there must be changed here too.
 */
#include "check/feature_verdicts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The starting point of the tests: every finding counts as present. The struct is zeroed first, so
// a field added to HostFindings later stands for something missing until it is set here as well.
HostFindings Everything()
{
    HostFindings f = {};
    f.setProgress = f.globalButtonUpdate = f.abilityButtonUpdate = f.reasonsCall = 1;
    f.simulate = f.simulatePre = f.matchEnd = f.gameOver = f.endScript = f.loadingScreen = 1;
    f.clockSlot[kHostMenuButton] = f.clockSlot[kHostVictoryPanel] = f.clockSlot[kHostMinimap] = 1;
    f.globalTicksReadable = f.reasonsFunction = f.globalUpdateFunction = f.abilityUpdateFunction = true;
    f.menuFrameFunction = f.minimapFrameFunction = f.sessionPointer = f.readOnlyData = true;
    return f;
}

} // namespace

// What no synthetic file shows alone: an unreadable ticks query, several losses of one
// feature at once, the two forms of the top clock lost together, no update that draws numbers.
TEST(FeatureVerdicts, WhatEachFindingLeavesOfItsFeature)
{
    // Cases with two losses fix which reason wins: with setProgress and simulate both 0, the
    // numbers verdict names the button code, not the simulation. Losing menuFrameFunction alone
    // gives the top clock the same text as losing both of its slots.
    const struct {
        const char *what;
        std::function<void(HostFindings &)> change;
        CheckedFeature feature;
        FeatureState state;
        const char *text;
    } cases[] = {
        {"ticks query unreadable", [](HostFindings &f) { f.globalTicksReadable = false; }, CHECKED_GLOBAL_EXACT,
         FeatureState::Off,
         "off: a global button gets a number only if the game updates it as an ability button, guessed from its "
         "sweep"},
        {"several match core hooks missing",
         [](HostFindings &f) { f.simulatePre = f.gameOver = f.endScript = 0; f.sessionPointer = false; },
         CHECKED_MATCH_CORE, FeatureState::WorksWithout,
         "works without the match start while loading (a match starts at its first tick); game over; the end of the "
         "match scripts; knowing whether a match is online (a clock with OnlineOnly=1 never shows)"},
        {"both forms of a top clock", [](HostFindings &f) { f.clockSlot[kHostMenuButton] = f.clockSlot[kHostVictoryPanel] = 0; },
         CHECKED_CLOCK_TOP, FeatureState::Off,
         "off: neither the victory point panel nor the Menu button form is as in DOW2.exe 3.19"},
        {"the frame function of both forms", [](HostFindings &f) { f.menuFrameFunction = false; }, CHECKED_CLOCK_TOP,
         FeatureState::Off, "off: neither the victory point panel nor the Menu button form is as in DOW2.exe 3.19"},
        {"no simulation: the loading screen", [](HostFindings &f) { f.simulate = 0; }, CHECKED_LOADING_SCREEN,
         FeatureState::Off, "off: it is placed only once the simulation is hooked, which it cannot be"},
        {"no simulation: the minimap clock", [](HostFindings &f) { f.simulate = 0; }, CHECKED_CLOCK_MINIMAP,
         FeatureState::Off, "off: no match is ever seen, because the match core cannot follow the game's simulation"},
        {"the button code first", [](HostFindings &f) { f.setProgress = 0; f.simulate = 0; }, CHECKED_NUMBERS,
         FeatureState::Off, "off: the game's button code is not as in DOW2.exe 3.19"},
        {"no ability update, an unreadable ticks query",
         [](HostFindings &f) { f.abilityUpdateFunction = false; f.globalTicksReadable = false; }, CHECKED_NUMBERS,
         FeatureState::Off,
         "off: no number on any button: neither the ability buttons' update nor the global buttons' is as in "
         "DOW2.exe 3.19"},
        {"the reasons function alone", [](HostFindings &f) { f.reasonsFunction = false; },
         CHECKED_NUMBERS_WITHOUT_SWEEP, FeatureState::WorksWithout,
         "works without the game's reasons (recharging, locked): numbers from the sweep alone"},
    };
    for (const auto &c : cases) {
        // Each case changes its own copy, so losses do not add up from one case to the next.
        HostFindings findings = Everything();
        c.change(findings);
        FeatureVerdict verdicts[CHECKED_FEATURE_COUNT];
        DecideFeatures(findings, verdicts);
        EXPECT_EQ(verdicts[c.feature].state, c.state) << c.what;
        EXPECT_STREQ(verdicts[c.feature].text, c.text) << c.what;
    }
}

TEST(FeatureVerdicts, TheClosingLineNamesWhatIsMissingAndWhatToDo)
{
    FeatureVerdict verdicts[CHECKED_FEATURE_COUNT];
    DecideFeatures(Everything(), verdicts);
    char line[1024];
    ClosingLine(verdicts, line, sizeof line);
    EXPECT_STREQ(line, "every feature will work: nothing to do");

    // One partial and one whole loss. The numbers without the sweep still work to some degree, so
    // their name is followed by "in part", while the minimap clock is off and is named plainly.
    // The verdict array is used again, so DecideFeatures must overwrite what the earlier call left
    // there.
    HostFindings findings = Everything();
    findings.reasonsCall = 0;
    findings.clockSlot[kHostMinimap] = 0;
    DecideFeatures(findings, verdicts);
    ClosingLine(verdicts, line, sizeof line);
    EXPECT_STREQ(line, "some features will not work: missing numbers without the game's sweep (a squad selected again) "
                       "in part, the clock above the minimap (Place=minimap); send this output with Quellin.log to the "
                       "add-on's maintainers");

    // Everything missing still fits one line, with whom to tell at its end.
    HostFindings none = {};
    DecideFeatures(none, verdicts);
    ClosingLine(verdicts, line, sizeof line);
    // Searches for the last feature's name together with the advice after it, because a text cut
    // off at the buffer's 1024 bytes would lose exactly this tail.
    EXPECT_NE(std::string(line).find("the clock above the minimap (Place=minimap); send this output with Quellin.log"),
              std::string::npos)
        << line;
}
