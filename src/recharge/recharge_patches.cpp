/*
 * Defines the words holding the host addresses that the stubs need.
 */
#include "recharge/recharge_patches.h"

#include "patch/host_profile.h"

extern "C" {
uint32_t g_setProgressTrampoline;
uint32_t g_hostReasons = HostAddress(HOST_REASONS);
}
