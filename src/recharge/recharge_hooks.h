#pragma once
#include <cstdint>

#include "recharge/tracking/recharge_tracking.h"

extern "C" {
// The hook entries placed in the host's virtual tables (in the stubs).
void OnAbilityButtonUpdate();
void OnGlobalButtonUpdate();
// Their handlers: the control, the host's EDX and the stack argument; they return what the
// host's own update returned.
uint32_t AbilityButtonUpdate(void *control, uint32_t edx, uint32_t argument);
uint32_t GlobalButtonUpdate(void *control, uint32_t edx, uint32_t argument);

// What the two slots held before: the host's own updates.
extern uint32_t g_abilityUpdatePrevious;
extern uint32_t g_globalUpdatePrevious;
}

// Forgets every recharge when the tick count shows that a new match has begun.
void ResetForNewMatch();

extern TrackingTables g_trackingTables;
