#pragma once
#include <cstdint>

#include "recharge/drawing/number_places.h"
#include "recharge/settings/recharge_settings.h"

// Draws the slot's time into the button's movie, in a copy of its own count clip: the copy
// of the colour the number takes (number_copies.h), made again, as before, when the movie has
// lost it while it shows the number (copy_checks.h). Nothing while the settings say Enabled=0.
void DrawButtonNumber(int slot, void *widget, const RechargeSettings &settings);
// Hides the numbers of buttons in the widget's movie that are no longer being updated, and
// with Enabled=0 every number in it. Commands go only to movies reached through a widget the
// game is updating: a movie stored earlier may have been freed since.
void HideStaleNumbers(void *widget, bool byTime, const RechargeSettings &settings);

// Nonzero while a number may be visible; the hooks skip HideStaleNumbers while it is 0.
extern int32_t g_numbersShown;
// Passes of the HUD over its ability buttons and over its global buttons.
extern UpdatePasses g_abilityPasses;
extern UpdatePasses g_globalPasses;
