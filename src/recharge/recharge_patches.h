#pragma once
#include <cstdint>

extern "C" {
// The host's SetProgress routine without the hook: its displaced bytes, then a jump back.
extern uint32_t g_setProgressTrampoline;
// The host's reasons function, which the reasons stub calls before observing its result.
extern uint32_t g_hostReasons;

// The stubs the recharge patches lead to.
void SetProgressStub();
void ReasonsStub();
// What they call on every host SetProgress call and every reasons call of the ability button
// update.
void ObserveSetProgress(void *widget, float share);
void ObserveReasons(const uint32_t *result);
}
