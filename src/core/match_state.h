#pragma once
#include <cstdint>

// What the own match core knows of the current (or last) match. The simulation thread
// writes it while other threads read it without a lock: every field is one aligned
// 32-bit word, written and read whole.
struct MatchState {
    void *world;
    int32_t inMatch;
    int32_t ended;
    int32_t ticks;
    uint32_t gameMs;
    uint32_t firstTickWallMs;
    uint32_t lastTickWallMs;
};

// Other threads read the state without a lock: every field is read and written whole.
template <typename T> T LoadField(const T &field)
{
    return __atomic_load_n(&field, __ATOMIC_RELAXED);
}

template <typename T> void StoreField(T &field, T value)
{
    __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}

// A new match writes `ended` after its ticks and `inMatch`, and a reader reads it before them:
// a reader that sees the new match's `ended` sees its ticks too, so no answer mixes the ticks
// of a match that is over with the `ended` of the next.
inline void StoreEnded(MatchState &state, int32_t ended)
{
    __atomic_store_n(&state.ended, ended, __ATOMIC_RELEASE);
}

inline int32_t LoadEnded(const MatchState &state)
{
    return __atomic_load_n(&state.ended, __ATOMIC_ACQUIRE);
}

constexpr uint32_t ONLINE_SESSION_MASK = 0x558;
constexpr float kMsPerTick = 100.0f;

// The answers of the own record's operations over a state.
int32_t StateIsLoading(const MatchState &state);
int32_t StateIsRunning(const MatchState &state);
int32_t SessionFlagsOnline(uint32_t flags);
