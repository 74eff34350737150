#pragma once
#include <cstdint>

#include "recharge/number_places.h"

// Draws the slot's seconds into the button's movie, in a copy of its own count clip.
void DrawButtonNumber(int slot, void *widget);
// Hides the numbers of buttons in the widget's movie that are no longer being updated.
void HideStaleNumbers(void *widget, bool byTime);

// Nonzero while a number may be visible; the hooks skip HideStaleNumbers while it is 0.
extern int32_t g_numbersShown;
// Passes of the HUD over its ability buttons and over its global buttons.
extern UpdatePasses g_abilityPasses;
extern UpdatePasses g_globalPasses;
