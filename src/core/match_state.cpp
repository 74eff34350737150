#include "core/match_state.h"

namespace {

int32_t Load(const int32_t &field)
{
    return __atomic_load_n(&field, __ATOMIC_RELAXED);
}

} // namespace

int32_t StateIsLoading(const MatchState &state)
{
    return Load(state.inMatch) != 0 && Load(state.ticks) == 0;
}

int32_t StateIsRunning(const MatchState &state)
{
    return Load(state.inMatch) != 0 && Load(state.ticks) != 0 && Load(state.ended) == 0;
}

int32_t SessionFlagsOnline(uint32_t flags)
{
    return (flags & ONLINE_SESSION_MASK) != 0;
}
