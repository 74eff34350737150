#pragma once
#include <cstdint>

#include "recharge/buttons/button_slots.h"

// The slot table, guarded by the recharge lock for its tracking fields.
extern ButtonSlot g_buttonSlots[kSlotCount];
// A bit per slot whose first share was logged.
extern uint32_t g_loggedSlots;
