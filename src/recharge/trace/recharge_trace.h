#pragma once
#include <cstdint>

#include "recharge/settings/recharge_settings.h"
#include "recharge/tracking/recharge_tracking.h"

// The recharge trace: written only with [Quellin] Trace set.

// Every two seconds, at the start of an ability button update: the numbers on screen.
void TraceNumbersOnScreen(const RechargeSettings &settings);
// One line per tracked button, when its state changed or two seconds passed.
void TraceButton(const RechargeSettings &settings, int slot, void *widget, const ButtonUpdate &update,
                 uint32_t ownerKind, uint32_t owner, const Decision &decision);
// A global button's ticks left, when they cross 0, 10 or more.
void TraceGlobalTicks(const RechargeSettings &settings, int slot, const char *path, const void *widget,
                      const void *entity, int32_t ticksLeft);
// Part of the new-match reset, under the recharge lock.
void ForgetTracePlaces();
