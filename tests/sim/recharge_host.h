// A host with the HUD for recharge scenarios: the game's movie and buttons laid, the
// simulation bound, the add-on loaded with its settings; what the buttons show, read back.
#pragma once

#include <string>
#include <vector>

#include "hud_thread.h"

namespace sim {

// Lays the HUD on `movie` (the standard one when null), with the eight global buttons and
// their ticks query when `globals`, and the simulation; writes Quellin.ini with `settings`
// (its lines under [Quellin]; none when empty), loads the add-on and waits for its
// simulation hooks.
HMODULE StartRechargeHost(const Context &ctx, const std::string &settings = "", HudMovie *movie = nullptr,
                          bool globals = false);

// A match of one squad (owner kind 1, owner 0x501) with these defined abilities on its
// buttons, selected, the HUD played for `ticks`; once per process.
struct SquadPlay {
    World world;
    HudThread hud;
    int squad = -1;
};
SquadPlay &PlaySelectedSquad(const std::vector<uint32_t> &abilities, int ticks);

// What the add-on shows on a button: the copies of the count clip it made there ("ov_..."
// clips beside the game's "count", each with its text field), of which at most one may be
// visible: more than one ends the scenario.
struct ShownNumber {
    int seconds = 0;         // 0 when none visible; -1 for a text that is no number; "2.4": 3
    int tenths = 0;          // a text in tenths: the tenths ("2.4": 24); 0 for whole seconds
    uint32_t color = 0;      // its text's colour (kGameCountTextColor unless set)
    double scale = 0;        // the visible copy's scale (its digit size over 16)
    std::string text;        // its text
    std::string copy;        // the visible copy's dot path, "" when none
};
// The text the add-on shows for a remaining time: in tenths, rounded up, at or under
// tenthsSeconds seconds ("2.4"), else whole seconds ("3", "1:40"); "" for none.
std::string TimeText(uint32_t msLeft, int tenthsSeconds);
// Whether a number shows a remaining time as the add-on may: in tenths exactly its text where
// `exact` (a global button's ticks), else within two tenths of it; in whole seconds within a
// second of it, and in the last tenthsSeconds seconds only where the time is within two tenths
// of them (an estimate that stands just above them) and not `exact`.
bool ShowsTime(const ShownNumber &number, uint32_t msLeft, int tenthsSeconds, bool exact);
ShownNumber ShownOnButton(int button);
ShownNumber ShownOnGlobalButton(int button);
// The seconds the add-on shows on an ability button, 0 when none; -1 when it shows a text
// that is no number.
int ShownSeconds(int button);
std::string NumberClip(int button);  // "ability_btnNN.ov_cd", the copy made first
// The same for a global button: "global_abilities.global_btnNN.ov_cd".
int ShownGlobalSeconds(int button);
std::string GlobalNumberClip(int button);
// The copy at a dot path there, placed at (x, y) and scaled `scale` both ways.
void ExpectPlacedAt(const std::string &copy, double x, double y, double scale);
// The movie's calls of one command on one path since the calls were last cleared.
size_t CountCalls(const std::string &command, const std::string &path);
// Every call whose path or first argument names the button.
size_t CallsOnButton(int button);
// The movie's calls since they were last cleared, but for the checks that a shown number's
// copy is still there (at most one per copy every three seconds, whatever else happens).
size_t CallsBesideChecks();

// The line of a host whose global ability button update is not where DOW2.exe 3.19 has it.
constexpr char kGlobalUpdateNotHooked[] = "global ability button update not at 01118B4C: no number on a global ability "
                                          "button unless the game updates it as an ability button (then guessed from "
                                          "its sweep)";
// The line of a host whose ability button update is not where DOW2.exe 3.19 has it, the global
// one not hooked either.
constexpr char kAbilityUpdateNotHooked[] = "ability button update not at 0111AFBC: no number on the 16 ability "
                                           "buttons, nor on the global ability buttons (their own update is not "
                                           "hooked either)";

// The recharge log's lines.
std::vector<std::string> RechargeLines(const Context &ctx);
bool HasRechargeLine(const Context &ctx, const std::string &prefix);

} // namespace sim
