/*
 * Builds executables in memory, damages chosen places in them and checks which lines
 * CheckExecutable prints and which status it returns. MatchingGame supplies a file with every
 * place as expected; a test alters it through SyntheticPe, and Check builds the bytes, runs the
 * checker and gathers its output in a CheckRun. Helpers then find a row, the lines under it or a
 * feature's verdict by how a line begins, so the tests depend on the exact spelling and
 * indentation of the output. The table of faults serves both the test of single faults and the
 * test of random combinations.
 */
#include "check/host_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "patch/host_profile.h"
#include "synthetic_pe.h"

namespace {

// The outcome of one run. The status has no value until CheckExecutable has returned. The lines
// keep the order in which they were printed, and tests rely on that when they take the last one as
// the closing line.
struct CheckRun {
    CheckStatus status;
    std::vector<std::string> lines;

    // Compares whole lines, leading spaces included, so a log line is found only with its
    // indentation. HasPart accepts a match anywhere in a line and suits rows of which a test fixes
    // just a piece.
    bool Has(const std::string &line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool HasPart(const std::string &part) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &line) { return line.find(part) != std::string::npos; });
    }
    // The line that begins with `start`, or "" when there is none.
    std::string Starting(const std::string &start) const
    {
        for (const std::string &line : lines) {
            // A match is accepted only at index 0, so text further along the line does not count.
            // The first such line wins.
            if (line.rfind(start, 0) == 0)
                return line;
        }
        return "";
    }
    std::string Text() const
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }
};

CheckRun Check(const std::vector<uint8_t> &file)
{
    CheckRun run;
    // The lambda captures nothing and reaches the run through the context pointer. push_back
    // copies the text into a std::string, so the line no longer depends on the checker's buffer.
    // The pointer refers to a local variable, so the output must not be used once this function
    // has returned.
    CheckOutput output{[](void *context, const char *text) { static_cast<CheckRun *>(context)->lines.push_back(text); },
                       &run};
    run.status = CheckExecutable(file.data(), file.size(), output);
    return run;
}

CheckRun Check(const SyntheticPe &pe)
{
    return Check(pe.Build());
}

// The add-on's log lines for a DOW2.exe 3.19, as its logs show them.
const char *const kEveryFeatureLines[] = {
    "  hooked button SetProgress at 00688620",
    "  hooked global ability button update (vtable 01118B4C): exact seconds",
    "  hooked ability button update (vtable 0111AFBC)",
    "  hooked the reasons call at 00B9B075: a number only for the game's own recharge (reason 0xD / 0xE)",
    "  match end hooks: game over yes, end of scripts yes",
    "  sim hooks installed: tick yes, match start yes, match end yes",
    "  clock: in the game's own Menu button movie (its form's per-frame update)",
    "  clock: Place=top ready (the victory point panel's per-frame update)",
    "  clock: Place=minimap ready (the minimap panel's per-frame update)",
};

// The features as a player reads them, in the check's order.
enum Feature { NUMBERS, GLOBAL_EXACT, WITHOUT_SWEEP, MATCH_CORE, LOADING_SCREEN, CLOCK_MENU, CLOCK_TOP, CLOCK_MINIMAP,
               FEATURE_COUNT };
// A Feature value is the index into this table, so both must keep the same order. The two leading
// spaces and the closing colon and space matter too: VerdictOf cuts off the whole prefix, and
// other tests get the bare name by skipping 2 characters and taking the length minus 4. The
// loading screen entry has 28 characters, which leaves the 24 of "the loading screen patch".
const char *const kFeatures[FEATURE_COUNT] = {
    "  the recharge numbers: ",
    "  exact seconds on the global buttons: ",
    "  numbers without the game's sweep (a squad selected again): ",
    "  the match core (simulation hooks, match start and end): ",
    "  the loading screen patch: ",
    "  the clock by the Menu button (Place=under, left, menu): ",
    "  the clock at the top (Place=top): ",
    "  the clock above the minimap (Place=minimap): ",
};

const char kSendThis[] = "; send this output with Quellin.log to the add-on's maintainers";

// What stands in the verdict line of a feature, after its name.
std::string VerdictOf(const CheckRun &run, Feature feature)
{
    // The verdict is whatever follows the prefix, such as "works" or a text starting with "off: ".
    // When the line is absent the result is a marker that differs from "works" and shows up in the
    // failure message.
    std::string line = run.Starting(kFeatures[feature]);
    return line.empty() ? "<no verdict line>" : line.substr(std::strlen(kFeatures[feature]));
}

// The lines under a row, up to the next row.
std::vector<std::string> LinesUnder(const CheckRun &run, const char *row)
{
    std::vector<std::string> under;
    bool in = false;
    for (const std::string &line : run.lines) {
        // Four leading spaces mark a line as belonging to the row above it, and the first line
        // with fewer ends the block. The row itself stays out of the result because `in` is set
        // only after the push. The space added to the row's name keeps SITE_IMPORT_SIMULATE from
        // matching SITE_IMPORT_SIMULATE_PRE. An empty result means that the row has nothing under
        // it or was not found.
        if (in && line.rfind("    ", 0) != 0)
            break;
        if (in)
            under.push_back(line);
        in = in || line.rfind(row + std::string(" "), 0) == 0;
    }
    return under;
}

// One place of the game made to differ in a way the add-on meets in another build.
struct Fault {
    // The row that must say DIFFERS once `apply` has changed the file.
    HostRow row;
    std::function<void(SyntheticPe &)> apply;
    std::set<Feature> takes;  // the features it takes away, wholly or in part
};

// What the loss of the simulation import costs: no feature works without it.
const std::set<Feature> kEveryFeature = {NUMBERS,    GLOBAL_EXACT, WITHOUT_SWEEP, MATCH_CORE,
                                         LOADING_SCREEN, CLOCK_MENU, CLOCK_TOP,     CLOCK_MINIMAP};

// The slot remains a valid import but leads to another function. This is a different fault from a
// slot that stands in no import table, which the tests produce by dropping a function from the
// import list.
void ImportOfAnotherDll(SyntheticPe &pe, HostRow row)
{
    pe.GiveSlotTo(HostAddress(row), "KERNEL32.dll", "Sleep");
}

// Every single fault of the game that a synthetic file can hold, with what it takes away.
const std::vector<Fault> &Faults()
{
    // Built on the first call and shared by reference afterwards. The damage takes several forms:
    // a slot or an instruction byte gets another value, a function ends up in a section whose
    // flags mark it as data, or a section is shortened or removed. Some faults are a single byte:
    // 00688628 is the last of the nine bytes at SetProgress, so 01 becoming 02 turns the address
    // it reads from 0107DF98 into 0207DF98 while the opcode stays. `takes` must list features lost
    // indirectly as well, as with the simulation import.
    static const std::vector<Fault> faults = {
        {SITE_IMPORT_SIMULATE, [](SyntheticPe &pe) { ImportOfAnotherDll(pe, SITE_IMPORT_SIMULATE); }, kEveryFeature},
        {SITE_IMPORT_SIMULATE_PRE, [](SyntheticPe &pe) { ImportOfAnotherDll(pe, SITE_IMPORT_SIMULATE_PRE); },
         {MATCH_CORE}},
        {SITE_IMPORT_MATCH_END, [](SyntheticPe &pe) { ImportOfAnotherDll(pe, SITE_IMPORT_MATCH_END); }, {MATCH_CORE}},
        {SITE_IMPORT_SET_GAME_OVER, [](SyntheticPe &pe) { ImportOfAnotherDll(pe, SITE_IMPORT_SET_GAME_OVER); },
         {MATCH_CORE}},
        {SITE_IMPORT_END_SCRIPT, [](SyntheticPe &pe) { ImportOfAnotherDll(pe, SITE_IMPORT_END_SCRIPT); }, {MATCH_CORE}},
        {SITE_GLOBAL_BUTTON_UPDATE, [](SyntheticPe &pe) { pe.PutWord(0x1118B4C, 0); }, {GLOBAL_EXACT}},
        {SITE_ABILITY_BUTTON_UPDATE, [](SyntheticPe &pe) { pe.PutWord(0x111AFBC, 0xB9AF90); },
         {NUMBERS, WITHOUT_SWEEP}},
        {SITE_MENU_BUTTON_FRAME, [](SyntheticPe &pe) { pe.PutWord(0x110C55C, 0x9AB7D4); }, {CLOCK_MENU, CLOCK_TOP}},
        {SITE_VP_PANEL_FRAME, [](SyntheticPe &pe) { pe.PutWord(0x111175C, 0xB3F6E0); }, {CLOCK_TOP}},
        {SITE_MINIMAP_FRAME, [](SyntheticPe &pe) { pe.PutWord(0x11160E8, 0x9AB7D0); }, {CLOCK_MINIMAP}},
        {SITE_SET_PROGRESS, [](SyntheticPe &pe) { pe.Put(0x688628, {0x02}); }, {NUMBERS, GLOBAL_EXACT, WITHOUT_SWEEP}},
        {SITE_REASONS_CALL, [](SyntheticPe &pe) { pe.Put(0xB9B076, {0x07}); }, {WITHOUT_SWEEP}},
        {SITE_LOADING_SCREEN_BUILDER, [](SyntheticPe &pe) { pe.Put(0x4A08F4, {0x72}); }, {LOADING_SCREEN}},
        {HOST_REASONS, [](SyntheticPe &pe) { pe.SplitOut(0xB9DA80, 0x10, ".reasons", kWritableData); },
         {WITHOUT_SWEEP}},
        {HOST_GLOBAL_BUTTON_UPDATE, [](SyntheticPe &pe) { pe.SectionNamed(".text5").characteristics = kReadOnlyData; },
         {GLOBAL_EXACT}},
        {HOST_ABILITY_BUTTON_UPDATE, [](SyntheticPe &pe) { pe.SplitOut(0xB9AF80, 0x10, ".ability", kWritableData); },
         {NUMBERS, WITHOUT_SWEEP}},
        {HOST_MENU_FRAME_UPDATE, [](SyntheticPe &pe) { pe.SectionNamed(".text3").characteristics = kReadOnlyData; },
         {CLOCK_MENU, CLOCK_TOP}},
        {HOST_MINIMAP_FRAME_UPDATE, [](SyntheticPe &pe) { pe.SectionNamed(".text4").characteristics = kReadOnlyData; },
         {CLOCK_MINIMAP}},
        {HOST_SESSION_POINTER, [](SyntheticPe &pe) { pe.RemoveSection(".data"); }, {MATCH_CORE}},
        {HOST_RDATA_RANGE, [](SyntheticPe &pe) { pe.SectionNamed(".rdata").virtualSize -= 0x1000; },
         {NUMBERS, GLOBAL_EXACT, WITHOUT_SWEEP, CLOCK_MENU, CLOCK_TOP, CLOCK_MINIMAP}},
    };
    return faults;
}

} // namespace

TEST(QuellinCheck, AGameMatchingEveryRowGetsEveryFeatureAndStatusZero)
{
    CheckRun run = Check(MatchingGame());
    EXPECT_EQ(run.status, CHECK_EVERY_FEATURE_WORKS) << run.Text();
    for (const char *line : kEveryFeatureLines)
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.Text();
    for (int feature = 0; feature < FEATURE_COUNT; ++feature)
        EXPECT_EQ(VerdictOf(run, static_cast<Feature>(feature)), "works") << run.Text();
    EXPECT_EQ(run.lines.back(), "every feature will work: nothing to do");
    EXPECT_FALSE(run.HasPart("DIFFERS")) << run.Text();
    EXPECT_FALSE(run.HasPart("loading screen builder")) << "no line when the loading screen is patched";
    // Walks the row enumeration by number, so a row added to the profile is covered here without a
    // change to the test.
    for (int i = 0; i < HOST_ROW_COUNT; ++i)
        EXPECT_TRUE(run.HasPart(HostProfileEntry(static_cast<HostRow>(i)).name)) << "a line for every row";
    // The name column is 28 characters wide: SITE_IMPORT_SIMULATE has 20 and is followed by eight
    // spaces. A change of that width breaks the expected texts here and in the tests below.
    EXPECT_TRUE(run.HasPart("SITE_IMPORT_SIMULATE        00F885E4 .idata   import of SimEngine.dll: "
                            "?Simulate@World@@QAEXXZ: as in DOW2.exe 3.19"))
        << run.Text();
    EXPECT_TRUE(run.HasPart("import of SimEngine.dll: ordinal 42")) << "the ticks query, imported by ordinal";
    EXPECT_TRUE(run.HasPart("SITE_SET_PROGRESS           00688620 .text2   51 F3 0F 10 05 98 DF 07 01: as in"));
    EXPECT_TRUE(run.HasPart("SITE_ABILITY_BUTTON_UPDATE  0111AFBC .rdata   holds 00B9AF80: as in"));
    // The verdicts stand between the rows and the log lines.
    auto at = [&](const std::string &start) {
        // Gives the index of the first line with this beginning, or the number of lines when there
        // is none. Comparing two such indexes checks the order of the blocks in the output.
        return std::find_if(run.lines.begin(), run.lines.end(),
                            [&](const std::string &line) { return line.rfind(start, 0) == 0; }) -
               run.lines.begin();
    };
    EXPECT_LT(at("HOST_RDATA_RANGE"), at(kFeatures[NUMBERS]));
    EXPECT_LT(at(kFeatures[CLOCK_MINIMAP]), at("Quellin.log will say:"));
}

struct Difference {
    const char *kind;
    std::function<void(SyntheticPe &)> change;
    const char *line;    // the add-on's line for it
    const char *absent;  // a line the add-on then does not write, or null
    Feature feature;     // the feature it takes away...
    const char *verdict; // ...and what the check says of it
};

TEST(QuellinCheck, EachKindOfPlaceThatDiffersGetsTheAddOnsOwnLineItsVerdictAndStatusOne)
{
    // `absent` is set where one loss must silence another line: without the button code the
    // ability button update is not reported as hooked, and without the ability slot the reasons
    // call is not. Popping the last function of the first import works because in MatchingGame
    // that function occupies 00F885E4, so the slot is then in no import table. A slot outside
    // every section is reported as holding 00000000. Several cases look at a feature that is hit
    // only indirectly, such as the exact seconds after the loss of SetProgress.
    const Difference cases[] = {
        {"inline code site", [](SyntheticPe &pe) { pe.Put(0x688628, {0x02}); },
         "  DOW2.exe differs at 00688620: no cooldown numbers", "  hooked ability button update (vtable 0111AFBC)",
         NUMBERS, "off: the game's button code is not as in DOW2.exe 3.19"},
        {"call site", [](SyntheticPe &pe) { pe.Put(0xB9B076, {0x07}); },
         "  reasons call not at 00B9B075: numbers by the shares only", nullptr, WITHOUT_SWEEP,
         "works without the game's reasons (recharging, locked): numbers from the sweep alone"},
        {"loading screen site", [](SyntheticPe &pe) { pe.Put(0x4A08F4, {0x72}); },
         "  loading screen builder differs at 004A08F3", nullptr, LOADING_SCREEN,
         "off: the loading screen after a match does not end it (game over and the end of the match scripts still "
         "do)"},
        {"strict slot", [](SyntheticPe &pe) { pe.PutWord(0x111AFBC, 0xB9AF90); },
         "  ability button update not at 0111AFBC: no number on the 16 ability buttons; the global ability buttons "
         "still get theirs (exact seconds)",
         "  hooked the reasons call at 00B9B075: a number only for the game's own recharge (reason 0xD / 0xE)",
         NUMBERS, "works without the 16 ability buttons: numbers only on the global ability buttons, in exact seconds"},
        {"global slot", [](SyntheticPe &pe) { pe.PutWord(0x1118B4C, 0); },
         "  global ability button update not at 01118B4C: no number on a global ability button unless the "
         "game updates it as an ability button (then guessed from its sweep)",
         nullptr, GLOBAL_EXACT,
         "off: a global button gets a number only if the game updates it as an ability button, guessed from its "
         "sweep"},
        {"chained slot, Menu button", [](SyntheticPe &pe) { pe.PutWord(0x110C55C, 0x9AB7D4); },
         "  Menu button form not as in DOW2.exe 3.19 (slot 0110C55C = 009AB7D4) - no clock", nullptr, CLOCK_TOP,
         "works without the top fallback: no clock in a match without victory points"},
        {"chained slot, victory point panel", [](SyntheticPe &pe) { pe.PutWord(0x111175C, 0xB3F6E0); },
         "  victory point panel form not as in DOW2.exe 3.19 - no Place=top", nullptr, CLOCK_TOP,
         "works without the victory point panel: the clock shows under the Menu button instead (with "
         "TopFallback=1)"},
        {"chained slot, minimap", [](SyntheticPe &pe) { pe.PutWord(0x11160E8, 0x9AB7D0); },
         "  minimap panel form not as in DOW2.exe 3.19 - no Place=minimap", nullptr, CLOCK_MINIMAP,
         "off: the minimap panel form is not as in DOW2.exe 3.19"},
        {"import slot of another DLL", [](SyntheticPe &pe) { ImportOfAnotherDll(pe, SITE_IMPORT_MATCH_END); },
         "  sim hooks installed: tick yes, match start yes, match end NO - the clock will stay on the post-game "
         "screen",
         nullptr, MATCH_CORE, "works without the match end (the clock stays on the post-game screen)"},
        {"simulate slot in no import table", [](SyntheticPe &pe) { pe.imports[0].functions.pop_back(); },
         "  World::Simulate import not found at 00F885E4 - not DOW2.exe 3.19? The clock stays off",
         "  match end hooks: game over yes, end of scripts yes", MATCH_CORE,
         "off: World::Simulate is not imported where DOW2.exe 3.19 imports it: no match is ever seen, so no numbers "
         "and no clock"},
        {"site outside every section", [](SyntheticPe &pe) { pe.RemoveSection(".text2"); },
         "  DOW2.exe differs at 00688620: no cooldown numbers", nullptr, GLOBAL_EXACT,
         "off: no recharge numbers at all"},
        {"slot outside every section", [](SyntheticPe &pe) { pe.RemoveSection(".rdata"); },
         "  Menu button form not as in DOW2.exe 3.19 (slot 0110C55C = 00000000) - no clock", nullptr, CLOCK_MENU,
         "off: the game's HUD movies will not be recognised (this file has no data at 00F87000 to 0124EFFF, where "
         "DOW2.exe 3.19 keeps their virtual tables)"},
        // The session pointer is read at run time only: without it no session flags are read,
        // and the match core never takes a match for online.
        {"session pointer outside every section", [](SyntheticPe &pe) { pe.RemoveSection(".data"); },
         "  sim hooks installed: tick yes, match start yes, match end yes", nullptr, MATCH_CORE,
         "works without knowing whether a match is online (a clock with OnlineOnly=1 never shows)"},
    };
    for (const Difference &difference : cases) {
        // A new file for each case; the changes are destructive, and a section once removed would
        // spoil the cases after it.
        SyntheticPe pe = MatchingGame();
        difference.change(pe);
        CheckRun run = Check(pe);
        EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS) << difference.kind << "\n" << run.Text();
        EXPECT_TRUE(run.Has(difference.line)) << difference.kind << "\n" << run.Text();
        // Streaming or searching a null pointer is not possible, so cases without a forbidden line
        // skip this check.
        if (difference.absent) {
            EXPECT_FALSE(run.Has(difference.absent)) << difference.kind << "\n" << run.Text();
        }
        EXPECT_TRUE(run.HasPart("DIFFERS")) << difference.kind << ": the row says so\n" << run.Text();
        EXPECT_EQ(VerdictOf(run, difference.feature), difference.verdict) << difference.kind << "\n" << run.Text();
        std::string closing = run.lines.back();
        EXPECT_EQ(closing.rfind("some features will not work: missing ", 0), 0u) << closing;
        // Only the bare name is searched for, without indentation and colon, because the closing
        // line strings the names together and may put "in part" after one.
        EXPECT_NE(closing.find(std::string(kFeatures[difference.feature] + 2).substr(
                      0, std::strlen(kFeatures[difference.feature]) - 4)),
                  std::string::npos)
            << "the closing line names the feature\n" << closing;
        EXPECT_EQ(closing.substr(closing.size() - std::strlen(kSendThis)), kSendThis) << closing;
    }
}

// Only the two button updates draw numbers: without the ability buttons' update the global
// buttons keep theirs while their own update is as in 3.19, and no button gets one without
// both. The log lines and every verdict say so.
TEST(QuellinCheck, WithoutTheAbilityButtonUpdateOnlyTheGlobalButtonsGetNumbers)
{
    // The three verdict texts belong to the same run, since one lost update shows differently in
    // each: with only the ability slot wrong, the general numbers work in part, the exact seconds
    // work fully and the numbers without the sweep are off.
    struct Case {
        const char *what;
        bool globalSlotDiffers;
        const char *line;
        const char *numbers, *globalExact, *withoutSweep;
    } cases[] = {
        {"the ability slot differs", false,
         "  ability button update not at 0111AFBC: no number on the 16 ability buttons; the global ability buttons "
         "still get theirs (exact seconds)",
         "works without the 16 ability buttons: numbers only on the global ability buttons, in exact seconds", "works",
         "off: no number on an ability button at all: their update is not as in DOW2.exe 3.19"},
        {"both slots differ", true,
         "  ability button update not at 0111AFBC: no number on the 16 ability buttons, nor on the global ability "
         "buttons (their own update is not hooked either)",
         "off: no number on any button: neither the ability buttons' update nor the global buttons' is as in "
         "DOW2.exe 3.19",
         "off: no number on a global button: neither its own update nor the ability buttons' is as in DOW2.exe 3.19",
         "off: no number on an ability button at all: their update is not as in DOW2.exe 3.19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticPe pe = MatchingGame();
        // Both cases point the ability slot 0x10 bytes past the expected 00B9AF80. The second also
        // clears the global slot, so whatever differs between the two runs comes from that slot
        // alone.
        pe.PutWord(0x111AFBC, 0xB9AF90);
        if (c.globalSlotDiffers)
            pe.PutWord(0x1118B4C, 0);
        CheckRun run = Check(pe);
        EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS);
        EXPECT_TRUE(run.Has(c.line)) << run.Text();
        EXPECT_EQ(VerdictOf(run, NUMBERS), c.numbers);
        EXPECT_EQ(VerdictOf(run, GLOBAL_EXACT), c.globalExact);
        EXPECT_EQ(VerdictOf(run, WITHOUT_SWEEP), c.withoutSweep);
        EXPECT_FALSE(run.HasPart("numbers only with the game's own sweep")) << run.Text();
    }
}

// Every fault alone: its row says DIFFERS, exactly the features it takes away are not
// "works", the status is 1; and the match core's row tells what a missing session costs.
TEST(QuellinCheck, EveryRowThatDiffersTakesAwayItsFeaturesAndNoOther)
{
    for (const Fault &fault : Faults()) {
        const char *name = HostProfileEntry(fault.row).name;
        SyntheticPe pe = MatchingGame();
        fault.apply(pe);
        CheckRun run = Check(pe);
        EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS) << name << "\n" << run.Text();
        std::string row = run.Starting(name + std::string(" "));
        EXPECT_NE(row.find("DIFFERS"), std::string::npos) << name << "\n" << run.Text();
        for (int feature = 0; feature < FEATURE_COUNT; ++feature) {
            // The comparison runs both ways: a listed feature must not say "works", and an
            // unlisted one must say exactly that. A new fault therefore needs its complete set in
            // `takes`, partial losses included.
            bool taken = fault.takes.count(static_cast<Feature>(feature)) != 0;
            EXPECT_EQ(VerdictOf(run, static_cast<Feature>(feature)) != "works", taken)
                << name << ": " << kFeatures[feature] << VerdictOf(run, static_cast<Feature>(feature));
        }
    }
    SyntheticPe pe = MatchingGame();
    pe.RemoveSection(".data");
    EXPECT_TRUE(Check(pe).Has("HOST_SESSION_POINTER        01335678 outside every section of the file: DIFFERS: no "
                              "session flags, so the match core takes no match for online"));
}

// Faults together, drawn by a seeded generator: the features not working are exactly those
// that some fault takes away, the closing line names exactly them, and a DIFFERS row stands
// exactly when the status is 1.
TEST(QuellinCheck, AnyFaultsTogetherTakeAwayTheUnionOfTheirFeatures)
{
    // The fixed seed repeats the same trials on each run. The sequence of std::mt19937 is laid
    // down by the C++ standard, and taking a remainder keeps the draws equal across libraries,
    // which the standard distributions do not promise.
    std::mt19937 random(16);
    const std::vector<Fault> &faults = Faults();
    for (int trial = 0; trial < 300; ++trial) {
        SyntheticPe pe = MatchingGame();
        std::set<Feature> taken;
        std::string applied;
        for (const Fault &fault : faults) {
            // Each of the 20 faults is drawn with a chance of about one in six, so a trial holds
            // between three and four on average. The chance of drawing none is (5/6)^20, about
            // 0.026, so roughly 8 of 300 trials can be expected to check the unchanged file.
            // Faults are applied in table order to a file that earlier ones have already altered,
            // so a new one must still be applicable after those above it.
            if (random() % 6 != 0)
                continue;
            fault.apply(pe);
            // A set keeps a feature once even when several faults take it, which is the union the
            // verdicts are compared with.
            taken.insert(fault.takes.begin(), fault.takes.end());
            applied += std::string(HostProfileEntry(fault.row).name) + " ";
        }
        CheckRun run = Check(pe);
        // ASSERT stops at the first wrong trial, so the log is not flooded with whole outputs, and
        // `applied` names the faults needed to repeat it.
        ASSERT_EQ(run.status, applied.empty() ? CHECK_EVERY_FEATURE_WORKS : CHECK_SOME_FEATURE_FAILS)
            << applied << "\n" << run.Text();
        ASSERT_EQ(run.HasPart("DIFFERS"), !applied.empty()) << applied << "\n" << run.Text();
        std::string closing = run.lines.back();
        for (int feature = 0; feature < FEATURE_COUNT; ++feature) {
            std::string verdict = VerdictOf(run, static_cast<Feature>(feature));
            bool expected = taken.count(static_cast<Feature>(feature)) != 0;
            ASSERT_EQ(verdict != "works", expected) << applied << "\n" << run.Text();
            std::string name(kFeatures[feature] + 2, std::strlen(kFeatures[feature]) - 4);
            // A plain substring search is enough because no feature's name is contained in
            // another's. A new name has to keep to that, or a working feature could seem to be
            // named.
            ASSERT_EQ(closing.find(name) != std::string::npos, expected) << applied << "\n" << closing;
        }
    }
}

TEST(QuellinCheck, RowLinesNameWhatStandsThere)
{
    // Two kinds of difference in one file: a slot that holds the wrong import, and an address that
    // no section covers. In the second row the words "outside every section of the file" stand
    // where the section's name and the content would be.
    SyntheticPe pe = MatchingGame();
    ImportOfAnotherDll(pe, SITE_IMPORT_MATCH_END);
    pe.RemoveSection(".data");
    CheckRun run = Check(pe);
    EXPECT_TRUE(run.HasPart("SITE_IMPORT_MATCH_END       00F88100 .idata   import of KERNEL32.dll: Sleep: DIFFERS"))
        << run.Text();
    EXPECT_TRUE(run.HasPart("HOST_SESSION_POINTER        01335678 outside every section of the file")) << run.Text();
}

// A section's name and the DLL and function names come from the file: a control character
// in them is written as the logs write it, and no line of the output holds one.
TEST(QuellinCheck, TextsFromTheFileAreEscaped)
{
    SyntheticPe pe = MatchingGame();
    // A control character comes out as a backslash, an x and two uppercase hex digits: the newline
    // 0A as \x0A and the escape character 1B as \x1B. The doubled backslashes in the expected
    // texts are single ones in the output. DEL (7F) is treated likewise although it lies above the
    // printable range.
    pe.SectionNamed(".text2").name = ".t\nx\x1b";
    pe.GiveSlotTo(HostAddress(SITE_IMPORT_END_SCRIPT), "KERNEL\r\n32.dll", "Sle\tep\x7f");
    CheckRun run = Check(pe);
    EXPECT_TRUE(run.HasPart("SITE_SET_PROGRESS           00688620 .t\\x0Ax\\x1B 51 F3")) << run.Text();
    EXPECT_TRUE(run.HasPart("import of KERNEL\\x0D\\x0A32.dll: Sle\\x09ep\\x7F: DIFFERS")) << run.Text();
    for (const std::string &line : run.lines) {
        // The cast matters where plain char is signed: a byte of 0x80 or more would be negative
        // there and would count as a control character.
        for (char c : line)
            ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
    }
}

TEST(QuellinCheck, PortingAidFindsMovedCodeAndSlots)
{
    SyntheticPe pe = MatchingGame();
    // Another build: SetProgress 0xE0 bytes further on, reading its constant from elsewhere.
    pe.Put(0x688620, std::vector<uint8_t>(9, 0xCC));
    // The first five bytes are the expected ones; the last four are the address in little-endian
    // order, here 01083020 in place of 0107DF98. The search has to leave those four open to find
    // the place, and it reports 0 places with the expected operands.
    pe.Put(0x688700, {0x51, 0xF3, 0x0F, 0x10, 0x05, 0x20, 0x30, 0x08, 0x01});
    // ...and the ability button update's slot four bytes on in a longer virtual table.
    pe.PutWord(0x111AFBC, 0x9AB7D0);
    // The function itself keeps its address, and the slot is found by that value. The old slot has
    // to hold something else, because a row that still matches gets no porting aid.
    pe.PutWord(0x111AFC0, 0xB9AF80);
    CheckRun run = Check(pe);
    EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS);
    EXPECT_TRUE(run.Has("    porting aid: the expected instructions, operands as wildcards, stand at 1 place, 0 with "
                        "the operands of DOW2.exe 3.19:"))
        << run.Text();
    EXPECT_TRUE(run.Has("      00688700  51 F3 0F 10 05 20 30 08 01")) << run.Text();
    EXPECT_TRUE(run.Has("    porting aid: slots of read-only data holding 00B9AF80: 0111AFC0 (1 in all)")) << run.Text();
    EXPECT_TRUE(run.HasPart("SITE_SET_PROGRESS           00688620 .text2   CC CC CC CC CC CC CC CC CC: DIFFERS, "
                            "DOW2.exe 3.19 holds 51 F3 0F 10 05 98 DF 07 01"))
        << run.Text();
    EXPECT_FALSE(run.HasPart("the site holds the expected instructions")) << "nothing of them stands at the site";
}

// SetProgress moved, and a decoy before it whose movss reads another address: both are
// listed, the one with the expected operand first, each with its bytes.
TEST(QuellinCheck, PortingAidListsTheExpectedOperandsFirstWithTheirBytes)
{
    // By address alone 00688680 would come first; the place with the expected operand goes ahead
    // of it although it lies higher. Comparing the whole list also makes sure that nothing else is
    // printed under the row.
    CheckRun run = Check(PortedGame());
    const std::vector<std::string> expected = {
        "    porting aid: the expected instructions, operands as wildcards, stand at 2 places, 1 with the operands of "
        "DOW2.exe 3.19:",
        "      00688700  51 F3 0F 10 05 98 DF 07 01  (the same operands)",
        "      00688680  51 F3 0F 10 05 9C DF 07 01",
    };
    EXPECT_EQ(LinesUnder(run, "SITE_SET_PROGRESS"), expected) << run.Text();
}

TEST(QuellinCheck, PortingAidListsFiveOfManyAndSaysWhenThereIsNone)
{
    SyntheticPe pe = MatchingGame();
    pe.PutWord(0x1118B4C, 0);  // the global slot differs; its function stands nowhere
    pe.Put(0x4A08F3, {0x90});  // the loading screen's mov eax, imm32 stands in many places
    // The loop writes eight instructions, at 004A0000 to 004A0038 in steps of 8. The last is then
    // given the expected value, so it heads the list, followed by 004A0000, 08, 10 and 18. That
    // makes five, and 004A0020 is the first one left out. The original site does not count, as its
    // opcode has been overwritten.
    for (uint32_t at = 0x4A0000; at < 0x4A0040; at += 8)
        pe.Put(at, {0xB8, 1, 2, 3, 4});
    pe.Put(0x4A0038, {0xB8, 0x71, 0x69, 0xEF, 0x00});  // the last of them with the expected value
    CheckRun run = Check(pe);
    EXPECT_TRUE(run.Has("    porting aid: slots of read-only data holding 00B5B850: nowhere")) << run.Text();
    EXPECT_TRUE(run.Has("    porting aid: the expected instructions, operands as wildcards, stand at 8 places, 1 with "
                        "the operands of DOW2.exe 3.19; the first:"))
        << run.Text();
    EXPECT_TRUE(run.Has("      004A0038  B8 71 69 EF 00  (the same operands)")) << run.Text();
    EXPECT_TRUE(run.Has("      004A0018  B8 01 02 03 04")) << run.Text();
    EXPECT_FALSE(run.HasPart("004A0020  B8")) << "five places listed in all\n" << run.Text();

    // Only the opcode byte is changed, from B8 to 90, while the operand stays. The wildcards cover
    // operands and not opcodes, so the search finds nothing.
    SyntheticPe none = MatchingGame();
    none.Put(0x4A08F3, {0x90});
    EXPECT_TRUE(Check(none).Has("    porting aid: the expected instructions, operands as wildcards: nowhere"));
}

// The reasons call moved among other calls: only a call that lands on HOST_REASONS answers,
// whatever its bytes.
TEST(QuellinCheck, PortingAidFindsTheOneCallOfTheReasonsFunctionAmongDecoys)
{
    // The displacement of a near call counts from the end of its five bytes. The original at
    // 00B9B075 needs 00B9DA80 - 00B9B07A = 2A06, the moved one at 00B9B110 needs 00B9DA80 -
    // 00B9B115 = 296B. The same target thus has different bytes at each place, and the search must
    // compute where a call lands.
    CheckRun run = Check(PortedGame());
    EXPECT_EQ(LinesUnder(run, "SITE_REASONS_CALL"),
              std::vector<std::string>{"    porting aid: calls of HOST_REASONS (00B9DA80) stand at: 00B9B110 (1 in all)"})
        << run.Text();
}

// The site still holds its instructions with another operand: which one, expected and found.
TEST(QuellinCheck, PortingAidNamesTheOperandThatDiffersAtTheSite)
{
    // Each case overwrites just the four operand bytes and leaves the opcode in place, which is
    // what separates this message from a search for moved code. The call shows the arithmetic: its
    // bytes 16 2A 00 00 are the displacement 2A16, and counted from 00B9B07A, the end of the call,
    // that gives 00B9DA90. The other two operands are absolute and read directly as little-endian
    // numbers.
    const struct {
        uint32_t address;
        std::vector<uint8_t> bytes;
        const char *line;
    } cases[] = {
        {0x688625, {0x9C, 0xDF, 0x07, 0x01},
         "    porting aid: the site holds the expected instructions; the address movss reads differs: DOW2.exe 3.19 "
         "0107DF98, here 0107DF9C"},
        {0xB9B076, {0x16, 0x2A, 0x00, 0x00},
         "    porting aid: the site holds the expected instructions; the call's target differs: DOW2.exe 3.19 "
         "00B9DA80, here 00B9DA90"},
        {0x4A08F4, {0x72, 0x69, 0xEF, 0x00},
         "    porting aid: the site holds the expected instructions; the value mov eax loads differs: DOW2.exe 3.19 "
         "00EF6971, here 00EF6972"},
    };
    for (const auto &c : cases) {
        SyntheticPe pe = MatchingGame();
        pe.Put(c.address, c.bytes);
        CheckRun run = Check(pe);
        EXPECT_TRUE(run.Has(c.line)) << run.Text();
    }
}

// An import moved to another slot: where the function the row expects stands now; for the
// match end slot, which has no known name, where the DLL's slots lie.
TEST(QuellinCheck, PortingAidFindsTheSlotAMovedImportStandsIn)
{
    // In the ported file the old simulate slot is not part of any import address table, so the row
    // has no DLL or function to show and says so instead.
    CheckRun run = Check(PortedGame());
    EXPECT_TRUE(run.HasPart("SITE_IMPORT_SIMULATE        00F885E4 .idata   in no import address table: DIFFERS"))
        << run.Text();
    EXPECT_EQ(LinesUnder(run, "SITE_IMPORT_SIMULATE"),
              std::vector<std::string>{"    porting aid: the slot importing SimEngine.dll's World::Simulate: 00F87800 (1 "
                                       "in all)"});
    // More than one slot can import the same function; the aid lists them all and leaves the
    // choice to the reader.
    EXPECT_EQ(LinesUnder(run, "SITE_IMPORT_SIMULATE_PRE"),
              std::vector<std::string>{"    porting aid: the slot importing SimEngine.dll's SimulatePre: 00F87900 00F87904 "
                                       "(2 in all)"});
    // The two addresses are the lowest and highest slot, not the ends of an unbroken table: from
    // 00F87800 to 00F885E0 there is room for 889 slots of four bytes, yet the DLL has 314.
    EXPECT_EQ(LinesUnder(run, "SITE_IMPORT_MATCH_END"),
              std::vector<std::string>{"    porting aid: no function name is known for this slot; SimEngine.dll's 314 "
                                       "slots lie from 00F87800 to 00F885E0"});
    EXPECT_TRUE(LinesUnder(run, "SITE_IMPORT_END_SCRIPT").empty()) << "a row as expected gets no aid";
}

TEST(QuellinCheck, AnotherProgramIsNamedAsSuch)
{
    const char kNotTheGame[] = "this is not DOW2.exe 3.19 (no place of the game found): check the file you gave";
    SyntheticPe covering;  // sections over every place, all of them zeros (as a linker leaves them)
    // The section runs from 00401000 to 01341000, beyond the session pointer at 01335678, the
    // highest place named in these tests. Each place can thus be read, and the file must be turned
    // down for its content, not for lacking the addresses.
    covering.Section(".text", 0x401000, 0xF40000, kCodeSection);
    SyntheticPe elsewhere = AnotherProgram();
    SyntheticPe imitation = MatchingGame();  // every section of the game, no place as in it
    // Filling the raw data with CC wipes out code and slots alike while the section layout stays.
    // The imports are replaced separately, as they are kept in a list of their own and would
    // otherwise still match.
    for (SyntheticSection &section : imitation.sections)
        std::fill(section.raw.begin(), section.raw.end(), 0xCC);
    imitation.imports = {{"KERNEL32.dll", 0xF88100, {"Sleep"}}};
    for (const SyntheticPe *pe : {&covering, &elsewhere, &imitation}) {
        CheckRun run = Check(*pe);
        EXPECT_EQ(run.status, CHECK_NOT_A_GAME_EXECUTABLE) << run.Text();
        // The whole output is compared: for a foreign program the single sentence replaces the
        // rows, verdicts and log lines.
        EXPECT_EQ(run.lines, std::vector<std::string>{kNotTheGame}) << run.Text();
    }
    // One place of the game is enough to take it for a build of the game.
    imitation.Put(0x4A08F3, {0xB8, 0x71, 0x69, 0xEF, 0x00});
    // The five bytes restored are the loading screen's instruction. With them the status goes from
    // "not a game" to "some feature fails", and the full output is worth printing again.
    EXPECT_EQ(Check(imitation).status, CHECK_SOME_FEATURE_FAILS);
}

TEST(QuellinCheck, FilesThatAreNoGameExecutableGetStatusTwo)
{
    std::vector<uint8_t> game = MatchingGame().Build();
    // Returns a changed copy and leaves `game` as it was, so each broken file differs from a good
    // one in a single respect. The bytes must fit inside the file, because std::copy does not make
    // it longer.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> file = game;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
        return file;
    };
    struct Broken {
        const char *what;
        std::vector<uint8_t> file;
        const char *line;
    };
    // The optional header starts at 0x58, and the section table follows after the size stored at
    // 0x54. With FFF0 there the table would begin at 0x58 + 0xFFF0 = 0x10048. Resizing the file to
    // 0x8000 bytes makes sure that this lies past its end.
    std::vector<uint8_t> shortTable = with(0x54, {0xF0, 0xFF});
    shortTable.resize(0x8000);
    SyntheticPe dll = MatchingGame();
    // 0x2000 is the DLL flag among the characteristics of the PE file header; the rest of the file
    // still matches the game.
    dll.characteristics |= 0x2000;
    SyntheticPe based = MatchingGame();
    // Sections and import tables move by the same distance as the image base, so their offsets
    // from the base stay the same and the file remains consistent. The base is then the one reason
    // to reject it.
    based.imageBase = 0x10000000;
    for (SyntheticSection &section : based.sections)
        section.address += 0x10000000 - 0x400000;
    based.importTables += 0x10000000 - 0x400000;
    for (SyntheticImport &module : based.imports)
        module.table += 0x10000000 - 0x400000;
    // The offsets follow from a PE signature at 0x40. The file header begins at 0x44 with the
    // machine type, followed by the number of sections at 0x46. The optional header begins at 0x58
    // with its magic number and takes 0xE0 bytes, so the section table starts at 0x138; the raw
    // size is 16 bytes into an entry. A cut at 0x70 therefore falls inside the optional header,
    // and one at 0x160 leaves exactly one entry of 40 bytes.
    const Broken cases[] = {
        {"empty", {}, "not a game executable: not an executable: no MZ header"},
        {"a text file", std::vector<uint8_t>(200, 'x'), "not a game executable: not an executable: no MZ header"},
        {"PE header offset past the end", with(0x3C, {0xFF, 0xFF, 0xFF, 0x7F}),
         "not a game executable: not a Windows executable: no PE header where the MZ header points"},
        {"64-bit machine", with(0x44, {0x64, 0x86}), "not a game executable: not a 32-bit x86 (i386) executable"},
        {"PE32+", with(0x58, {0x0B, 0x02}),
         "not a game executable: not a PE32 executable (a 64-bit or unknown optional header)"},
        {"a DLL", dll.Build(),
         "not a game executable: not a program: a DLL or an object that is not an executable image"},
        {"cut in the optional header", std::vector<uint8_t>(game.begin(), game.begin() + 0x70),
         "not a game executable: the file is cut off inside its headers"},
        {"cut in the section table", std::vector<uint8_t>(game.begin(), game.begin() + 0x160),
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"no sections", with(0x46, {0, 0}),
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"absurd number of sections", with(0x46, {0xFF, 0xFF}),
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"optional header size sends the table out of the file", shortTable,
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"absurd raw size", with(0x138 + 16, {0xFF, 0xFF, 0xFF, 0xFF}),
         "not a game executable: a section's data runs past the end of the file (truncated?)"},
        {"cut in the sections' data", std::vector<uint8_t>(game.begin(), game.end() - 1),
         "not a game executable: a section's data runs past the end of the file (truncated?)"},
        {"another image base", based.Build(),
         "not a game executable: image base 10000000, but every place of DOW2.exe 3.19 is an address of its image "
         "at 00400000"},
    };
    for (const Broken &broken : cases) {
        CheckRun run = Check(broken.file);
        EXPECT_EQ(run.status, CHECK_NOT_A_GAME_EXECUTABLE) << broken.what << "\n" << run.Text();
        EXPECT_TRUE(run.Has(broken.line)) << broken.what << "\n" << run.Text();
    }
}

TEST(QuellinCheck, EveryCutOfAGameAndAnAbsurdImportDirectoryEndWithoutACrash)
{
    std::vector<uint8_t> game = MatchingGame().Build();
    // Headers are cut at each byte up to 0x600, where every field boundary matters; after that
    // steps of 509 keep the test quick, and being odd they fall on varying alignments. Size 0 is
    // included. Each cut must be rejected, because the last section's data reaches to the end of
    // the file and even one missing byte leaves it incomplete.
    for (size_t size = 0; size < game.size(); size += size < 0x600 ? 1 : 509) {
        std::vector<uint8_t> cut(game.begin(), game.begin() + static_cast<long>(size));
        EXPECT_EQ(Check(cut).status, CHECK_NOT_A_GAME_EXECUTABLE) << size;
    }
    // The import directory pointing into the headers, outside every section.
    std::vector<uint8_t> file = game;
    // In a PE32 optional header the data directories begin at offset 96 with 8 bytes each, so the
    // import entry, the second one, is at 104, here 0x58 + 104 = 0xC0 in the file. Only its
    // address is replaced; the size after it stays.
    uint32_t rva = 0x10;
    std::memcpy(&file[0x58 + 104], &rva, 4);
    CheckRun run = Check(file);
    // Unreadable imports do not make the file a foreign one: code and slots still match, so the
    // rows are printed and the status is 1, not 2.
    EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS);
    EXPECT_TRUE(run.HasPart("SITE_IMPORT_SIMULATE        00F885E4 .idata   the import directory cannot be read (or has "
                            "no end): DIFFERS"))
        << run.Text();
}
