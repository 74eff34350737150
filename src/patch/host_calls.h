#pragma once
#include <cstdint>

// Calls into the host in its own conventions (the code is in the stubs).
extern "C" {
uint32_t CallHostMember(uint32_t target, const void *object, uint32_t edx, uint32_t argument);
void CallSetProgress(uint32_t routine, void *widget, float share);
}
