// A host with the HUD for recharge scenarios: the game's movie and buttons laid, the
// simulation bound, the add-on loaded with its settings; what the buttons show, read back.
#pragma once

#include <string>

#include "hud_thread.h"

namespace sim {

// Lays the HUD on `movie` (the standard one when null), with the eight global buttons and
// their ticks query when `globals`, and the simulation; writes Quellin.ini with `settings`
// (its lines under [Quellin]; none when empty), loads the add-on and waits for its
// simulation hooks.
HMODULE StartRechargeHost(const Context &ctx, const std::string &settings = "", HudMovie *movie = nullptr,
                          bool globals = false);

// The seconds the add-on shows on an ability button (its "ov_cd" copy visible with a text),
// 0 when none; -1 when it shows a text that is no number.
int ShownSeconds(int button);
std::string NumberClip(int button);  // "ability_btnNN.ov_cd"
// The same for a global button: "global_abilities.global_btnNN.ov_cd".
int ShownGlobalSeconds(int button);
std::string GlobalNumberClip(int button);
// The movie's calls of one command on one path since the calls were last cleared.
size_t CountCalls(const std::string &command, const std::string &path);
// Every call whose path or first argument names the button.
size_t CallsOnButton(int button);

// The line of a host whose global ability button update is not where DOW2.exe 3.19 has it.
constexpr char kGlobalUpdateNotHooked[] = "global ability button update not at 01118B4C: no number on a global ability "
                                          "button unless the game updates it as an ability button (then guessed from "
                                          "its sweep)";

// The recharge log's lines.
std::vector<std::string> RechargeLines(const Context &ctx);
bool HasRechargeLine(const Context &ctx, const std::string &prefix);

} // namespace sim
