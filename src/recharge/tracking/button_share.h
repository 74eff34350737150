#pragma once
#include "recharge/buttons/button_slots.h"

// A host SetProgress share on a button outside an ability button update.
void RecordButtonShare(void *widget, float share);
