// The HUD's eight global ability buttons and the host's global ability button update that
// runs them: a widget, a control and an update argument per button on the HUD's form, the
// update at HOST_GLOBAL_BUTTON_UPDATE reached through SITE_GLOBAL_BUTTON_UPDATE, and its
// calls in the HUD's frames; or, as in some builds, the global buttons updated through the
// ability button update instead. What the update shows comes from the model's global
// abilities (hud_model.h).
#pragma once

#include <cstdint>
#include <string>

#include "hud_buttons.h"

namespace sim {

// The global button control, the object of the update; its widget at kControlWidget. A
// ButtonControl (kButtonControlSize) when the button goes through the ability button update.
constexpr size_t kGlobalControlSize = 0x100;
// The update's one stack argument points at an argument record that names the global
// ability's entity record (0: none), which holds the handle the ticks query takes (0: none).
constexpr size_t kGlobalArgumentSize = 0x20;
constexpr uint32_t kArgumentEntity = 0x10;
constexpr size_t kEntityRecordSize = 0x40;
constexpr uint32_t kEntityHandle = 0x3C;

// What a button's update argument leads to while the button has a global ability; an empty
// button's argument names no entity record.
enum class GlobalEntity { Present, NoRecord, NoHandle };

// Which update the HUD's frames make for a global button: the host's global update through
// SITE_GLOBAL_BUTTON_UPDATE, or the ability button update through SITE_ABILITY_BUTTON_UPDATE,
// with the button's global ability and owner written into its control before each update
// (then the global update, laid all the same, never runs, nor does the ticks query). That
// update fails on a global ability gone from its button between the two: change a button's
// ability (SetGlobalAbility) while no update of it runs.
enum class GlobalRoute { OwnUpdate, ThroughAbilityUpdate };

// Lays the host's global update and the slot that holds it, and makes the eight global
// buttons on the HUD's form, each with an entity record and a handle of its own. Once per
// process, after LayHud and before the add-on loads. Different: the update lies at another
// address, HOST_GLOBAL_BUTTON_UPDATE + 0x10, and the slot holds that, as in another build.
void LayGlobalButtons(HostBytes bytes = HostBytes::Expected, GlobalRoute route = GlobalRoute::OwnUpdate);
bool GlobalButtonsLaid();
// The global button whose control this is, or -1.
int GlobalButtonOfControl(const uint8_t *control);
uint8_t *GlobalButtonWidget(int button);
uint8_t *GlobalButtonControl(int button);
uint8_t *GlobalUpdateArgument(int button);
uint8_t *GlobalEntityRecord(int button);
uint32_t GlobalHandle(int button);
// The button with this handle, or -1.
int GlobalButtonOfHandle(uint32_t handle);
// Takes effect at the button's next update, when the HUD fills in its argument. Present until set.
void SetGlobalEntity(int button, GlobalEntity entity);
float GlobalDrawnSweep(int button);  // what SetProgress last drew on the button's widget

// One global button's update as the HUD makes it: fills in its argument record, then call
// [SITE_GLOBAL_BUTTON_UPDATE] with ECX = the control, EDX = the EDX sentinel, the argument
// record's address pushed, every other register a sentinel. Checks that EBX, ESI, EDI and
// EBP come back, the argument was removed, the host's global update ran once with that ECX,
// EDX and argument, and SetProgress inside it was given back EAX, EBX, ESI, EDI, EBP and ESP.
// Through the ability update instead: writes the button's global ability into its control
// and makes that update with its checks (UpdateAbilityControl), the argument
// kAbilityUpdateArgument + kAbilityButtons + button.
// One update at a time, as UpdateButton: from any thread while no frame runs on another (the
// HUD thread idle between its Frames, say), whether the frames update this button or not.
Registers UpdateGlobalButton(int button, std::string *problem = nullptr);
// The frames from the next one on leave a global button alone (updated false), which then
// keeps what it last showed, or update it again. All updated until set.
void SetGlobalButtonUpdated(int button, bool updated);
// A bit (1 << button) for each global button the frames update now.
uint32_t UpdatedGlobalButtons();
// The global buttons of `updated` updated in order, then no fault expected of the ticks query
// (GlobalTicksFault) nor of the movie.
void GlobalFrame(std::string *problem = nullptr, uint32_t updated = UpdatedGlobalButtons());
// Host global updates run so far, on any path, and the thread of the latest.
uint32_t GlobalUpdateCount();
DWORD LastGlobalUpdateThread();

// The ground truth of a global button's recharge: the whole ticks left (ceil of the
// milliseconds left over kTickMs) and the seconds left, rounded up; 0 when there is none.
int TrueGlobalTicksLeft(int button);
int TrueGlobalSecondsLeft(int button);

} // namespace sim
