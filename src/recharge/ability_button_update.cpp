/*
 * Runs in place of the host's update of an ability button and calls that update itself, with
 * g_updateWatch and g_reasonList reset just before so that what the host showed can be read
 * afterwards. Those findings and the control's fields go into one ButtonUpdate, from which a
 * decision is made under the recharge lock. A sweep the decision asks for is pushed back to the
 * widget, and the number is drawn after that. A new match is looked for first.
 */
#include <windows.h>

#include "core/match_core.h"
#include "patch/host_calls.h"
#include "recharge/buttons/slot_table.h"
#include "recharge/tracking/button_share.h"
#include "recharge/drawing/number_drawing.h"
#include "recharge/recharge_hooks.h"
#include "recharge/recharge_lock.h"
#include "recharge/recharge_patches.h"
#include "recharge/trace/recharge_trace.h"
#include "recharge/settings/settings_edits.h"
#include "recharge/tracking/update_watch.h"
#include "recharge/buttons/widget_fields.h"
#include "startup/text_log.h"

extern "C" {
uint32_t g_abilityUpdatePrevious;
uint32_t g_globalUpdatePrevious;
}

TrackingTables g_trackingTables;

namespace {

int32_t g_lastSeenTick;

// Runs before each host update, so that Track finds nothing left over from the button updated
// before.
void Arm(void *watched)
{
    g_updateWatch = UpdateWatch{watched, 0, -1.0f, 0.0f};
    g_reasonList.count = -1;
}

// What the host's update showed, for the slot and the tracks; the trace gets it all.
Decision Track(int slot, void *control, void *widget, uint32_t ability, bool enabled, uint32_t tickBefore,
               const RechargeSettings &settings)
{
    uint32_t owners[3] = {ReadHostWord(control, kControlOwners), ReadHostWord(control, kControlOwners + 4),
                          ReadHostWord(control, kControlOwners + 8)};
    uint32_t ownerKind = ReadHostWord(control, kControlOwnerKind);
    ButtonUpdate update{};
    update.slot = slot;
    update.widget = widget;
    update.ability = ability;
    update.key = TrackingKey(ability, ownerKind, OwnerOfKind(ownerKind, owners));
    update.enabled = enabled;
    update.reasons = ReadUpdateReasons(g_reasonList, g_updateWatch);
    update.lastCallShare = g_updateWatch.lastCallShare;
    update.msPerTick = MatchMsPerTick();
    update.gameMs = MatchGameTimeMs();
    // If the tick goes from 100 to 102 across the host's update, ticksDuring is 2; a count that
    // fell gives 0 instead of wrapping to a huge number.
    update.tick = static_cast<uint32_t>(MatchTickCount());
    // The simulation may go on while the host draws the sweep: its share is of either tick.
    update.ticksDuring = update.tick >= tickBefore ? update.tick - tickBefore : 0;
    update.nowMs = GetTickCount();
    update.drawing = settings.enabled != 0;
    update.minSeconds = settings.minSeconds;
    EnterRechargeLock();
    // Read again inside the lock, as waiting for it may have left nowMs behind.
    update.freshMs = GetTickCount();
    Decision decision = DecideButton(g_trackingTables, g_buttonSlots[slot], update);
    LeaveRechargeLock();
    TraceButton(settings, slot, widget, update, ownerKind, OwnerOfKind(ownerKind, owners), decision);
    return decision;
}

// Keeps the sweep off both ends: 0 becomes 0.001 and 1 becomes 0.998, which ShareMeansReady still
// takes for a running recharge.
void PushSweep(void *widget, float sweep)
{
    float share = sweep < 0.001f ? 0.001f : sweep > 0.998f ? 0.998f : sweep;
    CallSetProgress(g_setProgressTrampoline, widget, share);
}

void Draw(int slot, void *widget, const RechargeSettings &settings)
{
    if (slot < kAbilitySlots)
        CountUpdate(g_abilityPasses, slot);
    DrawButtonNumber(slot, widget, settings);
}

} // namespace

// The tick is stored on both paths, so the next call compares against this one.
void ResetForNewMatch()
{
    int32_t tick = MatchTickCount();
    if (!NewMatchBegun(tick, g_lastSeenTick)) {
        g_lastSeenTick = tick;
        return;
    }
    EnterRechargeLock();
    int stillShown = ForgetRecharges(g_buttonSlots, g_trackingTables);
    ForgetTracePlaces();
    LeaveRechargeLock();
    RechargeLogWrite("a new match: the recharges of the match before forgotten (%d numbers to check in a kept HUD "
                     "movie)",
                     stillShown);
    g_lastSeenTick = tick;
}

// The recharges are followed whatever [Quellin] Enabled says now; it only decides the drawing.
extern "C" uint32_t AbilityButtonUpdate(void *control, uint32_t edx, uint32_t argument)
{
    ResetForNewMatch();
    // One copy serves the whole call, so tracking, tracing and drawing go by the same settings.
    RechargeSettings settings = SettingsForUpdate();
    TraceNumbersOnScreen(settings);
    if (!control) {
        Arm(nullptr);
        return CallHostMember(g_abilityUpdatePrevious, control, edx, argument);
    }
    void *widget = ReadHostPointer(control, kControlWidget);
    uint32_t tickBefore = static_cast<uint32_t>(MatchTickCount());
    Arm(widget);
    uint32_t result = CallHostMember(g_abilityUpdatePrevious, control, edx, argument);
    // Stops the watch as soon as the host returns; the share and the reasons gathered stay for
    // Track to read.
    g_updateWatch.watched = nullptr;

    // Read again, since the host may have swapped the widget during its update; the watch was
    // armed for the earlier one, so a swapped widget is not tracked this time.
    void *updated = ReadHostPointer(control, kControlWidget);
    if (!updated)
        return result;
    uint32_t ability = ReadHostWord(control, kControlAbility);
    bool enabled = ReadHostByte(updated, kWidgetEnabled) != 0;
    bool visible = ReadHostByte(updated, kWidgetVisible) == 1;
    char path[64];
    int slot = ReadIdentificationPath(updated, path) ? IdentifyButtonSlot(path) : -1;
    if (slot >= 0) {
        if (updated != widget || ability == 0 || !visible) {
            // Replaced during the host's update, or nothing on the button: drawn, not tracked.
            if (ability == 0 || !visible)
                RecordButtonShare(updated, 0.0f);
        } else if (MatchIsRunning()) {
            Decision decision = Track(slot, control, updated, ability, enabled, tickBefore, settings);
            if (decision.sweepPush)
                PushSweep(updated, decision.sweep);
        }
        Draw(slot, updated, settings);
    }
    // Spares the walk over every slot's places while no number is shown.
    if (g_numbersShown)
        HideStaleNumbers(updated, false, settings);
    return result;
}
