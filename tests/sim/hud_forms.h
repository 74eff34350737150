// The HUD forms that hold the game's Menu button, victory point panel and minimap panel: each
// a host object whose virtual table lies in the host's read-only data with its per-frame
// update at the row's slot (SITE_MENU_BUTTON_FRAME, SITE_VP_PANEL_FRAME, SITE_MINIMAP_FRAME),
// holding the host's update (HOST_MENU_FRAME_UPDATE, HOST_MINIMAP_FRAME_UPDATE), and its
// HudMovie at offset 4. Once laid, every HUD frame (HudFrame) calls each running form's
// update through its slot, as the game's HUD thread does.
#pragma once

#include <cstdint>
#include <string>

#include "hud_buttons.h"

namespace sim {

enum HudFormKind { kMenuButtonForm, kVictoryPanel, kMinimapPanel, kHudForms };
const char *HudFormName(HudFormKind form);  // "Menu button", "victory point", "minimap"
HostRow FrameSlotOf(HudFormKind form);
HostRow FrameUpdateOf(HudFormKind form);  // the host function the slot holds in DOW2.exe 3.19

// The game's movies of the three forms. The Menu button movie holds "menu_btn" at y -9.6,
// its background "menu_btn.up" (184 by 48) and its label "menu_btn.instance<label>" at x 25
// (no label when `label` is 0).
HudMovie *MakeMenuButtonMovie(int label);
// The panels' movies: "vp_bar" (200 by 36 at 118,117) and "minimap" (180 by 180 at 0,0).
HudMovie *MakeVictoryPanelMovie();
HudMovie *MakeMinimapMovie();

// Lays the host's two frame updates, the forms' virtual tables with the slots holding them,
// and the three forms on these movies. Once per process, after LayHud.
void LayHudForms(HudMovie *menu, HudMovie *victory, HudMovie *minimap);
bool HudFormsLaid();
HudForm *FormOf(HudFormKind form);
HudMovie *FormMovie(HudFormKind form);  // the movie it was laid with
// The word at the form's offset 4, as the game could hold it (garbage included).
void SetFormMovieWord(HudFormKind form, uint32_t word);
// The form gets a new movie, as when the game builds the Menu button or a panel again; call
// it between frames.
void SetFormMovie(HudFormKind form, HudMovie *movie);
// The victory point panel runs its update only in matches with victory points.
void SetVictoryPanelRunning(bool running);

// The forms' part of one HUD frame, on the HUD thread: each running form's update through
// its slot, ECX = the form, one float argument (the frame's seconds), in an order that
// changes from frame to frame. Checks that the host's update ran once per form with that
// form and argument, before anything reached the form's movie, and that the callee removed
// the argument and kept EBX, ESI, EDI and EBP.
void FormsFrame(std::string *problem = nullptr);
// How often the host's update ran for a form, and the forms' frames so far.
long FormUpdates(HudFormKind form);
long FormFrames();
// The host's own view of the panels: Menu button form updates since the victory point
// panel's last update, and the tick count (GetTickCount) at that update (0: none yet).
long MenuFramesSinceVictoryPanel();
DWORD LastVictoryPanelFrameMs();
// The call order index (siblings.h RecordCall) of the host's update for a form.
int HostFormUpdateIndex(HudFormKind form);

} // namespace sim
