#pragma once
#include <cstdarg>
#include <cstdint>

#include "core/match_state.h"

// What the simulation hooks need from the world around them, so that the match state
// machine runs the same against the host and against a test's clock and log.
struct MatchTrackerEnv {
    uint32_t (*wallMs)();          // the system's millisecond tick count
    uint32_t (*sessionFlags)();    // the host's session flags word
    void (*log)(const char *format, va_list args);
};

// One event each, as the host reports it; all log to env.log.
void TrackSimulatePre(MatchState &state, void *world, const MatchTrackerEnv &env);
void TrackTick(MatchState &state, void *world, const MatchTrackerEnv &env);
void TrackMatchEnd(MatchState &state, const MatchTrackerEnv &env);
void TrackSetGameOver(MatchState &state, const MatchTrackerEnv &env);
void TrackEndScript(MatchState &state, const MatchTrackerEnv &env);
void TrackLoadingScreen(MatchState &state, const MatchTrackerEnv &env);
void ReportTickRate(const MatchState &state, const char *label, const MatchTrackerEnv &env);

constexpr int32_t kTickRateEvery = 480;
constexpr uint32_t kStallMs = 3000;
