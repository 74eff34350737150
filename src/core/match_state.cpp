/*
 * Derives the record's answers: a match is loading until its first tick, then running until it
 * ends, and online when any mask bit is set.
 */
#include "core/match_state.h"

int32_t StateIsLoading(const MatchState &state)
{
    return LoadField(state.inMatch) != 0 && LoadField(state.ticks) == 0;
}

int32_t StateIsRunning(const MatchState &state)
{
    if (LoadEnded(state) != 0)
        return 0;
    return LoadField(state.inMatch) != 0 && LoadField(state.ticks) != 0;
}

int32_t SessionFlagsOnline(uint32_t flags)
{
    return (flags & ONLINE_SESSION_MASK) != 0;
}
