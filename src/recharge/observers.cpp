/*
 * Sorts the host's shares and reason codes into shared records, from which ReadUpdateReasons later
 * judges the button.
 */
#include <cstring>

#include "patch/memory_probe.h"
#include "recharge/recharge_patches.h"
#include "recharge/tracking/button_share.h"
#include "recharge/tracking/update_watch.h"

// These run on every host call of the patched code: no lock, no line, no allocation.

extern "C" void ObserveSetProgress(void *widget, float share)
{
    // Without the null test, a null widget would match an empty watch.
    if (!widget || widget != g_updateWatch.watched) {
        RecordButtonShare(widget, share);
        return;
    }
    WatchSetProgress(g_updateWatch, share);
}

extern "C" void ObserveReasons(const uint32_t *result)
{
    if (!result || !g_updateWatch.watched || !IsReadable(result, 8))
        return;
    uint32_t count = result[1];
    if (count > static_cast<uint32_t>(kMaxReasonCodes))
        return;
    // Zero is stored before the code pointer is looked at, so an empty list may carry any pointer.
    if (count == 0) {
        g_reasonList.count = 0;
        return;
    }
    const auto *codes = reinterpret_cast<const uint32_t *>(result[0]);
    uint32_t copied = count < 16 ? count : 16;
    if (!IsReadable(codes, copied * 4))
        return;
    // Set only after both probes, so an unreadable list leaves the previous one whole.
    g_reasonList.count = static_cast<int32_t>(count);
    std::memcpy(g_reasonList.codes, codes, copied * 4);
}
