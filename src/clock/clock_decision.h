#pragma once
#include <cstdint>

// The HUD form whose frame runs the clock.
enum ClockHost : int32_t {
    kHostMenuButton = 0,
    kHostVictoryPanel = 1,
    kHostMinimap = 2,
    kClockHostCount = 3,
};

enum class ClockAction {
    Draw,
    Release,
    FallbackCheck,  // a Top clock may move under the Menu button while the panel does not run
};

// What a host does with the clock at its frame, by the place in force.
ClockAction ClockActionFor(ClockHost host, int32_t place, int32_t topFallback);

// Whether the victory point panel has stayed away long enough for a Top clock to move under
// the Menu button: strictly more than 4000 ms of game time, 3000 ms of wall time since the
// panel's last frame and 120 Menu button frames since then.
bool TopFallbackDue(uint32_t gameMs, uint32_t nowMs, uint32_t lastPanelFrameMs, int32_t menuFramesSincePanel);

// After an edit of the file while a Top clock stands under the Menu button: whether it stays
// there. Only a file that still asks for Top with the fallback on keeps it.
bool TopFallbackHolds(int32_t filePlace, int32_t topFallback);
