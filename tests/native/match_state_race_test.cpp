#include "core/match_state.h"
#include "core/match_tracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

uint32_t NoWall()
{
    return 1;
}

uint32_t NoFlags()
{
    return 0;
}

void NoLog(const char *, va_list) {}

const MatchTrackerEnv kQuiet = {NoWall, NoFlags, NoLog};

} // namespace

// The simulation thread ends matches and starts new ones as fast as it can, while HUD threads
// ask whether a match is running. Between a game over and the next match's first tick no
// match runs: the old one is over, the new one is loading. A reader that took the old match's
// ticks with the new match's `ended` would see a match running there (the clock would flash
// "00:00" in a loading screen). The window is numbered; a reader whose read fell wholly inside
// one such window must never see a running match.
TEST(MatchStateRace, NoReadMixesTwoMatches)
{
    MatchState state{};
    std::atomic<uint32_t> window{0};  // odd: no match may run
    std::atomic<bool> stop{false};
    std::atomic<long> mixed{0}, readsInWindows{0}, matches{0};
    char worlds[2];

    std::thread simulation([&] {
        for (int n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            TrackTick(state, &worlds[n % 2], kQuiet);  // running from here
            TrackTick(state, &worlds[n % 2], kQuiet);
            TrackSetGameOver(state, kQuiet);
            window.fetch_add(1, std::memory_order_release);  // over: nothing runs
            TrackSimulatePre(state, &worlds[(n + 1) % 2], kQuiet);  // loading the next match
            window.fetch_add(1, std::memory_order_release);  // its first tick comes next
            matches.fetch_add(1, std::memory_order_relaxed);
        }
    });
    auto read = [&] {
        while (!stop.load(std::memory_order_relaxed)) {
            uint32_t before = window.load(std::memory_order_acquire);
            int32_t running = StateIsRunning(state);
            std::atomic_thread_fence(std::memory_order_acquire);
            uint32_t after = window.load(std::memory_order_relaxed);
            if (before != after || (before & 1) == 0)
                continue;
            readsInWindows.fetch_add(1, std::memory_order_relaxed);
            if (running)
                mixed.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread hud(read);
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(8) && mixed.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    simulation.join();
    hud.join();
    EXPECT_GT(readsInWindows.load(), 1000) << "reads between a game over and the next first tick";
    EXPECT_GT(matches.load(), 1000);
    EXPECT_EQ(mixed.load(), 0) << "reads that saw a match running between two matches, of " << readsInWindows.load()
                               << " in " << matches.load() << " matches";
}
