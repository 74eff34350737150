#pragma once
#include <cstdint>

#include "clock/clock_decision.h"

// A HUD form of the host; its movie is the word at offset 4.
struct HudForm;

// The per-frame updates of the three forms as the host calls them: the form in ECX, one
// float on the stack, removed by the callee. Each runs what the slot held before, first.
void __attribute__((thiscall)) MenuButtonFrameHook(HudForm *form, float arg);
void __attribute__((thiscall)) VictoryPanelFrameHook(HudForm *form, float arg);
void __attribute__((thiscall)) MinimapFrameHook(HudForm *form, float arg);

// What each slot held before its hook: the host's own update or another add-on's hook.
extern uint32_t g_clockFramePrevious[kClockHostCount];

// Set while a Top clock is drawn under the Menu button because the panel does not run.
bool TopFallbackActive();
