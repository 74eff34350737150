/*
 * Spaces out the checks by unsigned tick differences: a copy found at 1000 is due at 4000, or at
 * 4050 if another was checked at 4000.
 */
#include "recharge/drawing/copy_checks.h"

void CopyFoundThere(CopyChecks &checks, int slot, int place, uint32_t nowMs)
{
    checks.thereMs[slot][place] = nowMs;
}

bool CopyCheckDue(CopyChecks &checks, int slot, int place, uint32_t nowMs)
{
    if (nowMs - checks.thereMs[slot][place] < kCopyCheckEveryMs || nowMs - checks.lastCheckMs < kCopyCheckSpacingMs)
        return false;
    checks.thereMs[slot][place] = nowMs;
    checks.lastCheckMs = nowMs;
    return true;
}
