/*
 * Finds the slot of a widget from its path and stores the share there, ignoring calls without a
 * widget, a running match or a known slot.
 */
#include "recharge/tracking/button_share.h"

#include "recharge/buttons/slot_table.h"

#include <windows.h>

#include "core/match_core.h"
#include "recharge/recharge_lock.h"
#include "recharge/buttons/widget_fields.h"
#include "startup/text_log.h"


// Recorded while [Quellin] Enabled is 0 too: the numbers come back where the recharges stand.
void RecordButtonShare(void *widget, float share)
{
    if (!widget || !MatchIsRunning())
        return;
    char path[64];
    if (!ReadIdentificationPath(widget, path))
        return;
    int slot = IdentifyButtonSlot(path);
    if (slot < 0)
        return;
    ButtonSlot &entry = g_buttonSlots[slot];
    // A ready share only sets the flag; it is not recorded as a point of the recharge.
    if (ShareMeansReady(share)) {
        entry.ready = 1;
        return;
    }
    entry.ready = 0;
    // One bit per slot, slot 3 being 8, keeps this line from repeating at each share.
    if (!(g_loggedSlots & (1u << slot))) {
        g_loggedSlots |= 1u << slot;
        RechargeLogWrite("button %.80s -> slot %d (share %.3f)", path, slot, share);
    }
    uint32_t now = GetTickCount();
    uint32_t tick = static_cast<uint32_t>(MatchTickCount());
    // Both clocks are read before the lock is taken, so it is held for the recording alone.
    EnterRechargeLock();
    RecordShareInSlot(entry, widget, share, tick, now);
    LeaveRechargeLock();
}
