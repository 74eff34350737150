/*
 * Defines the slot table and the logged-slot bits, zero at load.
 */
#include "recharge/buttons/slot_table.h"

ButtonSlot g_buttonSlots[kSlotCount];
uint32_t g_loggedSlots;
