/*
 * Turns the outcome of each attempted patch into the text to log, and answers which steps may
 * follow from that outcome. Texts tied to one place come from a table or a short case chain, and
 * the place's address is filled in from the host profile. The functions keep no state and patch
 * nothing: callers pass in the outcomes and a buffer, and write the line themselves.
 */
#include "patch/feature_lines.h"

#include "patch/host_profile.h"
#include "startup/format_bounded.h"

namespace {

// Tests for exactly 1, because the failure outcome -1 is nonzero and would pass a plain truth test
// as "yes".
const char *YesNo(int outcome)
{
    return outcome == 1 ? "yes" : "NO";
}

// Each line takes the place's address as its one argument; null: no line for that outcome.
struct PlaceLines {
    HostRow place;
    const char *done;
    const char *differs;
    const char *unchangeable;
};

// No hook of ours draws the global buttons then: only a build that runs them through the
// ability button update gets numbers there, from their sweep.
const char kGlobalButtonUpdateMissing[] = "global ability button update not at %08X: no number on a global ability "
                                          "button unless the game updates it as an ability button (then guessed "
                                          "from its sweep)";

// Indexed directly by PlacedFeature, so the rows must stay in the order of that enum. Each text
// needs exactly one %08X, since the address is the only argument passed to it.
const PlaceLines kPlaceLines[PLACED_FEATURE_COUNT] = {
    {SITE_SET_PROGRESS, "hooked button SetProgress at %08X", "DOW2.exe differs at %08X: no cooldown numbers",
     "button SetProgress at %08X holds the expected bytes but could not be patched (no trampoline memory, or its "
     "protection would not change): no cooldown numbers"},
    {SITE_GLOBAL_BUTTON_UPDATE, "hooked global ability button update (vtable %08X): exact seconds",
     kGlobalButtonUpdateMissing, kGlobalButtonUpdateMissing},
    {SITE_REASONS_CALL,
     "hooked the reasons call at %08X: a number only for the game's own recharge (reason 0xD / 0xE)",
     "reasons call not at %08X: numbers by the shares only", nullptr},
    {SITE_LOADING_SCREEN_BUILDER, nullptr, "loading screen builder differs at %08X",
     "loading screen builder at %08X not patched: no trampoline memory or its protection would not change; the "
     "loading screen will not end a match"},
};

} // namespace

bool PlacedFeatureLine(char *out, size_t size, PlacedFeature feature, int outcome)
{
    const PlaceLines &lines = kPlaceLines[feature];
    // Any outcome other than 1 or 0 takes the third text. For example, -1 for FEATURE_REASONS_CALL
    // selects null, so the function returns false and leaves `out` untouched.
    const char *format = outcome == 1 ? lines.done : outcome == 0 ? lines.differs : lines.unchangeable;
    if (!format)
        return false;
    FormatBounded(out, size, format, HostAddress(lines.place));
    return true;
}

bool AbilityButtonUpdateLine(char *out, size_t size, int outcome, bool globalExact)
{
    // Stays null for -1, which therefore gives no line; `globalExact` matters only when the
    // outcome is 0.
    const char *format = nullptr;
    if (outcome == 1)
        format = "hooked ability button update (vtable %08X)";
    else if (outcome == 0 && globalExact)
        format = "ability button update not at %08X: no number on the 16 ability buttons; the global ability buttons "
                 "still get theirs (exact seconds)";
    else if (outcome == 0)
        format = "ability button update not at %08X: no number on the 16 ability buttons, nor on the global ability "
                 "buttons (their own update is not hooked either)";
    if (!format)
        return false;
    FormatBounded(out, size, format, HostAddress(SITE_ABILITY_BUTTON_UPDATE));
    return true;
}

bool RechargeNumbersPlaced(int setProgress)
{
    return setProgress == 1;
}

bool GlobalButtonsExact(bool ticksQueryReadable, int globalButtonUpdate)
{
    // An outcome of -1 counts as not hooked here, unlike in ReasonsCallTried, where it still lets
    // the next step go ahead.
    return ticksQueryReadable && globalButtonUpdate == 1;
}

// A slot as expected whose protection would not change (-1) still names the update the call
// belongs to.
bool ReasonsCallTried(int abilityButtonUpdate)
{
    return abilityButtonUpdate != 0;
}

void SimulateImportMissingLine(char *out, size_t size)
{
    FormatBounded(out, size, "World::Simulate import not found at %08X - not DOW2.exe 3.19? The clock stays off",
                  HostAddress(SITE_IMPORT_SIMULATE));
}

void MatchEndHooksLine(char *out, size_t size, int gameOver, int endScript)
{
    FormatBounded(out, size, "match end hooks: game over %s, end of scripts %s", YesNo(gameOver), YesNo(endScript));
}

void SimHooksInstalledLine(char *out, size_t size, int matchStart, int matchEnd)
{
    // "tick yes" is fixed text, so this line fits only once the tick hook is in place. With
    // matchStart 1 and matchEnd -1 it reads "match start yes, match end NO" and gains the
    // post-game warning.
    FormatBounded(out, size, "sim hooks installed: tick yes, match start %s, match end %s%s", YesNo(matchStart),
                  YesNo(matchEnd), matchEnd == 1 ? "" : " - the clock will stay on the post-game screen");
}
