#pragma once
#include "recharge/settings/recharge_settings.h"

// The [Quellin] values in force, read by the threads that run the hooks while the HUD thread
// may put the values of an edited file in force: a reader always gets one whole record, never
// part of the one before and part of the next. The writer is one thread at a time (the start,
// then the HUD thread).

// Puts the values in force.
void PublishRechargeSettings(const RechargeSettings &settings);
// A copy of the values in force; all zero before the first publication.
RechargeSettings RechargeSettingsInForce();
