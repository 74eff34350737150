#include "clock/clock_frame.h"

#include <windows.h>

#include "clock/clock_drawing.h"
#include "clock/clock_settings.h"
#include "clock/clock_settings_file.h"
#include "core/match_core.h"
#include "movie/hud_movie.h"
#include "startup/text_log.h"

uint32_t g_clockFramePrevious[kClockHostCount];

namespace {

// The float goes on as its 32 bits, read from the stack as a word: a copy through the x87
// stack would quiet a signalling NaN.
using FrameUpdate = void(__attribute__((thiscall)) *)(HudForm *, uint32_t);
using FloatBits = uint32_t __attribute__((may_alias));

int32_t g_topFallbackActive;
volatile LONG g_menuFramesSinceVictoryPanel;
uint32_t g_lastVictoryPanelFrame;

void RunPrevious(ClockHost host, HudForm *form, float arg)
{
    uint32_t bits = *reinterpret_cast<const volatile FloatBits *>(&arg);
    reinterpret_cast<FrameUpdate>(g_clockFramePrevious[host])(form, bits);
}

void SetTopFallback(int32_t active)
{
    __atomic_store_n(&g_topFallbackActive, active, __ATOMIC_RELAXED);
}

// A match is running, and it is online unless OnlineOnly is off.
bool ClockMayShow()
{
    return MatchIsRunning() != 0 && (g_clockSettings.onlineOnly == 0 || MatchIsOnline() != 0);
}

// The Menu button form while the place is Top: the clock moves under the button once the
// victory point panel has stayed away long enough.
bool TopFallbackStarts(uint32_t now)
{
    if (TopFallbackActive() || !g_clockSettings.enabled)
        return false;
    if (!ClockMayShow() ||
        !TopFallbackDue(MatchGameTimeMs(), now, g_lastVictoryPanelFrame, g_menuFramesSinceVictoryPanel))
        return false;
    SetTopFallback(1);
    UseClockSettings(true);
    ForgetClockMovie();
    MatchLogWrite("no victory point counter in this match: the clock under the Menu button");
    return true;
}

// A clock that showed under the Menu button for the fallback and hid goes back to its place.
void EndTopFallbackOnHide()
{
    if (!TopFallbackActive())
        return;
    SetTopFallback(0);
    UseClockSettings(false);
}

// An edited file: the fallback holds only while the file still asks for a Top clock with the
// fallback on; any other place, or TopFallback=0, is the player's new choice.
void TakeEditedSettings()
{
    const ClockSettings &file = ClockFileSettings();
    if (TopFallbackActive() && !TopFallbackHolds(file.place, file.topFallback))
        SetTopFallback(0);
    UseClockSettings(TopFallbackActive());
    LogClockSettingsReRead();
    ForgetClockMovie();
}

void ClockFrame(HudForm *form, ClockHost host)
{
    HudMovie *movie = IsHostMovie(reinterpret_cast<const uint8_t *>(form) + 4);
    if (!movie)
        return;
    uint32_t now = GetTickCount();
    // What showClock read, or an edit found here: the clock made again with it.
    if (TakeHandedClockSettings() || ClockSettingsFileReRead(now))
        TakeEditedSettings();
    if (LeaveOldClockMovie(movie, host))
        EndTopFallbackOnHide();
    ClockAction action = ClockActionFor(host, g_clockSettings.place, g_clockSettings.topFallback);
    if (action == ClockAction::FallbackCheck)
        action = TopFallbackStarts(now) ? ClockAction::Draw : ClockAction::Release;
    if (action == ClockAction::Release) {
        ReleaseClock(movie, host);
        return;
    }
    bool mayShow = g_clockSettings.enabled && ClockMayShow();
    if (DrawClock(movie, host, now, mayShow))
        EndTopFallbackOnHide();
}

} // namespace

bool TopFallbackActive()
{
    return __atomic_load_n(&g_topFallbackActive, __ATOMIC_RELAXED) != 0;
}

void __attribute__((thiscall)) MenuButtonFrameHook(HudForm *form, float arg)
{
    RunPrevious(kHostMenuButton, form, arg);
    InterlockedIncrement(&g_menuFramesSinceVictoryPanel);
    ClockFrame(form, kHostMenuButton);
}

void __attribute__((thiscall)) VictoryPanelFrameHook(HudForm *form, float arg)
{
    RunPrevious(kHostVictoryPanel, form, arg);
    g_lastVictoryPanelFrame = GetTickCount();
    g_menuFramesSinceVictoryPanel = 0;
    if (TopFallbackActive() && g_clockSettings.enabled && ClockMayShow()) {
        SetTopFallback(0);
        UseClockSettings(false);
        ForgetClockMovie();
        MatchLogWrite("the victory point counter is back: the clock at the top again");
    }
    ClockFrame(form, kHostVictoryPanel);
}

void __attribute__((thiscall)) MinimapFrameHook(HudForm *form, float arg)
{
    RunPrevious(kHostMinimap, form, arg);
    ClockFrame(form, kHostMinimap);
}
