// The HUD's sixteen ability buttons and the host's ability button update that runs them:
// one form on a HUD movie, a widget and a control per button, the update at
// HOST_ABILITY_BUTTON_UPDATE reached through SITE_ABILITY_BUTTON_UPDATE, and the HUD frame
// that calls it for the buttons it updates. What the update shows comes from the model
// (hud_model.h): a squad's ability, or a global one on a global button's control when the
// global buttons go through this update (hud_global_buttons.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hud_model.h"
#include "hud_movie.h"
#include "match_host.h"
#include "sim.h"

namespace sim {

constexpr int kAbilityButtons = 16;

// ButtonWidget, at least kButtonWidgetSize bytes, zero unless said otherwise.
constexpr size_t kButtonWidgetSize = 0xE00;
constexpr uint32_t kWidgetForm = 0x4;             // its HudForm
constexpr uint32_t kWidgetSlashPath = 0x8;        // 48 bytes: "/ability_btn07"
constexpr size_t kWidgetSlashPathBytes = 48;
constexpr uint32_t kWidgetEnabled = 0x208;        // u8: 1 = usable now
constexpr uint32_t kWidgetVisible = 0x209;        // u8: 1 = visible, anything else not
constexpr uint32_t kWidgetPicture = 0xDC8;        // u8: left 0 by the simulator
constexpr uint32_t kWidgetIdentification = 0xDD0; // "/ability_btn07"
// ButtonControl, the object of the update.
constexpr size_t kButtonControlSize = 0x300;
constexpr uint32_t kControlWidget = 0x28;
constexpr uint32_t kControlAbility = 0x74;        // 0 = no ability
constexpr uint32_t kControlOwnerKind = 0x2A8;
constexpr uint32_t kControlOwners = 0x2AC;        // the owner for kind 0, 1, 2 at +0, +4, +8
// The HUD's stack argument of the update: this plus the button; for a global button that
// goes through it, plus kAbilityButtons plus the global button.
constexpr uint32_t kAbilityUpdateArgument = 0xA7600000;
// HudForm.
struct HudForm {
    uint32_t word0;
    HudMovie *movie;
};

// Lays the host's code for the buttons (SetProgress and the reasons call with the bytes of
// DOW2.exe 3.19, the ability button update, the slot holding it) and makes the HUD's form
// on `movie` with its sixteen buttons, all empty. Once per process, before the add-on loads.
void LayHud(HudMovie *movie);
HudMovie *TheHudMovie();
// The game rebuilt the HUD's movie: the form holds `movie` from the next frame on, and the
// buttons are read back from it.
void ReplaceHudMovie(HudMovie *movie);
HudForm *TheHudForm();
uint8_t *ButtonWidget(int button);
uint8_t *ButtonControl(int button);
float DrawnSweep(int button);  // what SetProgress last drew on the button's widget
uint32_t SweepDraws(int button);  // SetProgress calls on the button's widget so far
// Whether the host's update draws the sweep of a recharging ability (it does until set): the
// game may leave it undrawn, as for a squad selected again; it reports its reasons all the same.
void SetSweepsDrawn(bool drawn);
bool SweepsDrawn();
// The simulation runs a tick of `world` during the next update of the button, right after the
// host drew its sweep: the share drawn is of the tick before the one the add-on reads after.
void TickDuringNextUpdate(World &world, int button);
// The next frame stalls this long between its ability buttons and the rest, as a game whose
// frame hitches (the wall clock goes on, the simulation does not).
void StallNextFrame(DWORD ms);
// Writes an ability (0: none) and its owner into a control with the layout of ButtonControl,
// the owners of the other kinds 0.
void SetControlAbility(uint8_t *control, uint32_t ability, uint32_t ownerKind, uint32_t owner);

// One frame of the HUD, on the calling thread: takes the selection asked for (SelectSquad)
// and which buttons to update, updates those ability buttons in the order set (UpdateButton), then,
// once they are laid, those global buttons (GlobalFrame, hud_global_buttons.h) and the forms
// of the Menu button and the panels (FormsFrame, hud_forms.h), then expects no fault in the movie.
void HudFrame(std::string *problem = nullptr);
// The frames from the next one on update ability buttons 0..count-1 only (0..16; 16 until
// set), as the game stops updating buttons after a selection changes: the others keep what
// they last showed.
void SetUpdatedAbilityButtons(int count);
// The order in which the frames update the ability buttons, each once (0..15 until set): the
// game's order is its own.
void SetAbilityUpdateOrder(const std::vector<int> &order);
std::vector<int> AbilityUpdateOrder();
// One button's update as the HUD makes it: call [SITE_ABILITY_BUTTON_UPDATE] with ECX = the
// control, EDX = the EDX sentinel, one stack argument, every other register a sentinel.
// Checks that EBX, ESI, EDI and EBP come back, the argument was removed, the host's update
// ran once with that ECX, EDX and argument, and nothing it called disturbed it: the reasons
// call left EAX = HostReasonsResult and SetProgress every register, both EBX, ESI, EDI, EBP
// and ESP; HOST_REASONS saw the control and the update's record and filled it.
// One update at a time: it may be called from any thread while no frame runs on another,
// whichever buttons the frames update.
Registers UpdateButton(int button, std::string *problem = nullptr);
// The same update and checks for any control with the layout of ButtonControl; `who` names
// its button in what is reported.
Registers UpdateAbilityControl(uint8_t *control, uint32_t argument, const char *who, std::string *problem = nullptr);
// The HUD's call of an update: call [slot] with the registers of `in` and one stack argument;
// the registers after, as CallWithRegisters gives them. Every update of the HUD goes through
// here; two at once, on two threads, end the process with a failure.
Registers CallHudUpdate(uint32_t slot, const Registers &in, uint32_t argument);
// The selection the HUD took at its last frame (-1: none; -2: no frame yet).
int ShownSquad();
// Host updates run so far, on any path, and the thread of the latest.
uint32_t HostUpdateCount();
DWORD LastUpdateThread();

// The ground truth for what a button shows now, from the ability and owner its control holds.
AbilityTruth ButtonTruth(int button);
// The seconds left of the button's recharge, rounded up; 0 when there is none.
int TrueSecondsLeft(int button);

} // namespace sim
