#pragma once
#include "recharge/button_slots.h"

// The slot table, guarded by the recharge lock for its tracking fields.
extern ButtonSlot g_buttonSlots[kSlotCount];
extern uint32_t g_loggedSlots;

// A host SetProgress share on a button outside an ability button update.
void RecordButtonShare(void *widget, float share);
