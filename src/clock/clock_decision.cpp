/*
 * Stateless rules that turn a host and the place in force into an action, and time the Top clock's
 * move under the Menu button.
 */
#include "clock/clock_decision.h"

#include "clock/clock_settings.h"

ClockAction ClockActionFor(ClockHost host, int32_t place, int32_t topFallback)
{
    switch (host) {
    case kHostMenuButton:
        if (place == kPlaceUnder || place == kPlaceLeft || place == kPlaceMenu)
            return ClockAction::Draw;
        if (place == kPlaceTop && topFallback)
            return ClockAction::FallbackCheck;
        return ClockAction::Release;
    case kHostVictoryPanel:
        return place == kPlaceTop ? ClockAction::Draw : ClockAction::Release;
    case kHostMinimap:
        return place == kPlaceMinimap ? ClockAction::Draw : ClockAction::Release;
    default:
        return ClockAction::Release;
    }
}

bool TopFallbackDue(uint32_t gameMs, uint32_t nowMs, uint32_t lastPanelFrameMs, int32_t menuFramesSincePanel)
{
    // The unsigned difference stays right across a tick wrap. Each limit must be passed: 4001 ms,
    // 3001 ms and 121 frames is the first combination that qualifies.
    return gameMs > 4000u && nowMs - lastPanelFrameMs > 3000u && menuFramesSincePanel > 120;
}

bool TopFallbackHolds(int32_t filePlace, int32_t topFallback)
{
    return filePlace == kPlaceTop && topFallback != 0;
}
