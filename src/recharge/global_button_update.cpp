/*
 * Wraps the update of a global ability button: the previous handler runs first, then the ticks
 * left are read from the host and recorded in the button's slot, and the number is drawn from that
 * slot. The widget's path decides which slot it is, and a control without a widget, a path or a
 * known slot is left alone. Recording happens under the recharge lock, which is released again
 * before the drawing starts.
 */
#include "core/match_core.h"
#include "patch/host_calls.h"
#include "patch/host_profile.h"
#include "recharge/buttons/slot_table.h"
#include "recharge/drawing/number_drawing.h"
#include "recharge/recharge_hooks.h"
#include "recharge/recharge_lock.h"
#include "recharge/trace/recharge_trace.h"
#include "recharge/settings/settings_edits.h"
#include "recharge/buttons/widget_fields.h"

namespace {

constexpr uint32_t kArgumentEntity = 0x10;
constexpr uint32_t kEntityHandle = 0x3C;
constexpr uint32_t kTicksLeft = 0x14;

// The host's exact ticks left for the global ability of the update's argument; false when
// any link of the chain is missing.
bool QueryTicksLeft(const void *argument, void **entityOut, int32_t *ticksLeft)
{
    if (!argument || !MatchIsRunning())
        return false;
    void *entity = ReadHostPointer(argument, kArgumentEntity);
    *entityOut = entity;
    void *handle = ReadHostPointer(entity, kEntityHandle);
    uint32_t query = ReadHostWord(reinterpret_cast<const void *>(HostAddress(HOST_IMPORT_GLOBAL_TICKS)), 0);
    // A missing link means no reading, which is different from a reading of 0 ticks: the caller
    // then records nothing.
    if (!entity || !handle || !query)
        return false;
    const void *result = reinterpret_cast<const void *>(CallHostMember(query, handle, 0, 1));
    if (!result)
        return false;
    *ticksLeft = static_cast<int32_t>(ReadHostWord(result, kTicksLeft));
    return true;
}

} // namespace

extern "C" uint32_t GlobalButtonUpdate(void *control, uint32_t edx, uint32_t argument)
{
    ResetForNewMatch();
    RechargeSettings settings = SettingsForUpdate();
    // Kept from here on, because each return below must hand back the previous handler's result
    // unchanged.
    uint32_t result = CallHostMember(g_globalUpdatePrevious, control, edx, argument);
    if (!control)
        return result;
    void *widget = ReadHostPointer(control, kControlWidget);
    char path[64];
    if (!widget || !ReadIdentificationPath(widget, path))
        return result;
    int slot = IdentifyButtonSlot(path);
    if (slot < 0)
        return result;

    int32_t ticksLeft;
    void *entity = nullptr;
    // When the query fails, ticksLeft is unset and must not be used; the slot keeps what it had,
    // and the drawing below still runs.
    if (QueryTicksLeft(reinterpret_cast<const void *>(argument), &entity, &ticksLeft)) {
        float msPerTick = MatchMsPerTick();
        uint32_t gameMs = MatchGameTimeMs();
        EnterRechargeLock();
        RecordGlobalTicks(g_buttonSlots[slot], ticksLeft, msPerTick, gameMs);
        LeaveRechargeLock();
        TraceGlobalTicks(settings, slot, path, widget, entity, ticksLeft);
    }
    // Counted before the drawing and the hiding, so that both see the pass this update belongs to.
    CountUpdate(g_globalPasses, slot);
    DrawButtonNumber(slot, widget, settings);
    if (g_numbersShown)
        HideStaleNumbers(widget, true, settings);
    return result;
}
