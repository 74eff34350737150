/*
 * Wraps one critical section, which must be initialized before the first enter and left once for
 * each enter.
 */
#include "recharge/recharge_lock.h"

#include <windows.h>

namespace {

CRITICAL_SECTION g_rechargeLock;

} // namespace

void InitRechargeLock()
{
    InitializeCriticalSection(&g_rechargeLock);
}

void EnterRechargeLock()
{
    EnterCriticalSection(&g_rechargeLock);
}

void LeaveRechargeLock()
{
    LeaveCriticalSection(&g_rechargeLock);
}
