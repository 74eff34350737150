/*
 * Records progress calls into a watch; empty or nearly full shares still count but never raise the
 * maximum.
 */
#include "recharge/tracking/update_watch.h"

UpdateWatch g_updateWatch = {nullptr, 0, -1.0f, 0.0f};
ReasonList g_reasonList = {-1, {}};

void WatchSetProgress(UpdateWatch &watch, float share)
{
    if (share > 0.0f && share < 0.999f && share > watch.maxShare)
        watch.maxShare = share;
    ++watch.calls;
    watch.lastCallShare = share;
}
