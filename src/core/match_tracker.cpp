/*
 * Keeps the match state from the events the hooks report. SimulatePre, or a tick from an unknown
 * World, resets it through StartMatch; each tick then advances the count and the game time. Game
 * over, the end of scripts and a loading screen set `ended`, while the match end clears `inMatch`.
 * Ticks and game time survive until the next start, so the closing lines can still report them.
 * The count is loaded and stored in separate steps, so ticks must come from one thread.
 */
#include "core/match_tracker.h"

namespace {

void Log(const MatchTrackerEnv &env, const char *format, ...) __attribute__((format(gnu_printf, 2, 3)));
void Log(const MatchTrackerEnv &env, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    env.log(format, args);
    va_end(args);
}

unsigned long Minutes(uint32_t gameMs)
{
    return gameMs / 60000;
}

unsigned long Seconds(uint32_t gameMs)
{
    return gameMs / 1000 % 60;
}

void StartMatch(MatchState &state, void *world, const char *label, const MatchTrackerEnv &env)
{
    // Logged before the stores below, while state.world still holds the previous World.
    Log(env, "match start (%s): World %p, previous %p, session flags %lX", label, world, LoadField(state.world),
        static_cast<unsigned long>(env.sessionFlags()));
    StoreField(state.world, world);
    StoreField(state.gameMs, 0u);
    StoreField(state.lastTickWallMs, 0u);
    StoreField(state.ticks, 0);
    StoreField(state.inMatch, 1);
    StoreEnded(state, 0);
    StoreField(state.firstTickWallMs, 0u);
}

// True while the match is on and nothing has ended it, so the caller is the first to do so. When
// SetGameOver is followed by EndScript, only the first writes the closing lines.
bool OverForTheClock(const MatchState &state)
{
    return LoadField(state.ended) == 0 && LoadField(state.inMatch) == 1;
}

} // namespace

void TrackSimulatePre(MatchState &state, void *world, const MatchTrackerEnv &env)
{
    StartMatch(state, world, "SimulatePre", env);
}

void TrackTick(MatchState &state, void *world, const MatchTrackerEnv &env)
{
    uint32_t now = env.wallMs();
    // Covers a match whose SimulatePre was not seen; after a seen one the World already matches
    // and nothing is reset twice.
    if (world != LoadField(state.world)) {
        StartMatch(state, world, "first tick of a new World", env);
    } else {
        uint32_t last = LoadField(state.lastTickWallMs);
        // Zero means no tick yet. Unsigned subtraction survives the counter's wrap: last
        // 0xFFFFFF00 and now 0x00000F00 differ by 4096 ms, logged as 4 s.
        if (last != 0 && now - last > kStallMs)
            Log(env, "sim stood still for %lu s (pause or lag), the clock waited",
                static_cast<unsigned long>((now - last) / 1000));
    }
    if (LoadField(state.firstTickWallMs) == 0)
        StoreField(state.firstTickWallMs, now);
    StoreField(state.lastTickWallMs, now);
    int32_t ticks = LoadField(state.ticks) + 1;
    StoreField(state.ticks, ticks);
    // Game time comes from the tick count, not the wall clock, so it stands still in a pause: 480
    // ticks are 48,000 ms. The factor must agree with kMsPerTick.
    StoreField(state.gameMs, static_cast<uint32_t>(ticks) * 100u);
    if (ticks % kTickRateEvery == 0)
        ReportTickRate(state, "every 480 ticks", env);
}

void TrackMatchEnd(MatchState &state, const MatchTrackerEnv &env)
{
    uint32_t gameMs = LoadField(state.gameMs);
    Log(env, "match end: %lu:%02lu of game time, %ld ticks", Minutes(gameMs), Seconds(gameMs),
        static_cast<long>(LoadField(state.ticks)));
    StoreField(state.inMatch, 0);
}

void TrackSetGameOver(MatchState &state, const MatchTrackerEnv &env)
{
    if (OverForTheClock(state)) {
        uint32_t gameMs = LoadField(state.gameMs);
        Log(env, "game over (SetGameOver): %lu:%02lu of game time, clock off", Minutes(gameMs), Seconds(gameMs));
        ReportTickRate(state, "game over", env);
    }
    // Set even outside a match; the next StartMatch clears it. TrackEndScript, by contrast, leaves
    // the state alone when no match is on.
    StoreEnded(state, 1);
}

void TrackEndScript(MatchState &state, const MatchTrackerEnv &env)
{
    if (OverForTheClock(state)) {
        uint32_t gameMs = LoadField(state.gameMs);
        Log(env, "match scripts end (EndScript): %lu:%02lu of game time, clock off", Minutes(gameMs),
            Seconds(gameMs));
        ReportTickRate(state, "end of scripts", env);
    }
    if (LoadField(state.inMatch) == 1)
        StoreEnded(state, 1);
}

void TrackLoadingScreen(MatchState &state, const MatchTrackerEnv &env)
{
    // With no ticks yet the screen belongs to a match still loading, so it must not end it.
    if (LoadField(state.inMatch) != 1 || LoadField(state.ticks) == 0 || LoadField(state.ended) != 0)
        return;
    StoreEnded(state, 1);
    uint32_t gameMs = LoadField(state.gameMs);
    Log(env, "loading screen out of the match: %lu:%02lu of game time, clock off", Minutes(gameMs), Seconds(gameMs));
}

void ReportTickRate(const MatchState &state, const char *label, const MatchTrackerEnv &env)
{
    uint32_t first = LoadField(state.firstTickWallMs);
    uint32_t wall = first != 0 ? env.wallMs() - first : 0;
    int32_t ticks = LoadField(state.ticks);
    uint32_t gameMs = LoadField(state.gameMs);
    double gamePerTick = 0.0;
    double wallPerTick = 0.0;
    // Without ticks both averages stay 0.0 instead of dividing by zero. 480 ticks over 60,000 ms
    // of wall time give 100.0 and 125.0.
    if (ticks != 0) {
        gamePerTick = static_cast<double>(gameMs) / ticks;
        wallPerTick = static_cast<double>(wall) / ticks;
    }
    Log(env,
        "tick rate (%s): %lu ms of game time in %ld ticks = %.1f ms per tick; %lu ms of wall time since the first "
        "tick = %.1f ms per tick",
        label, static_cast<unsigned long>(gameMs), static_cast<long>(ticks), gamePerTick,
        static_cast<unsigned long>(wall), wallPerTick);
}
