/*
 * Drives the match tracker through ticks and game events with a fake clock, fixed session flags
 * and a log sink that keeps the lines in memory. The tests then compare the match state and the
 * captured lines. Clock and lines are globals because the environment takes plain function
 * pointers, so they outlive a single match and must be reset before each scenario. Tests often
 * clear the lines after the setup ticks, so that what remains comes from the step under test.
 */
#include "core/match_tracker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

uint32_t g_now;
std::vector<std::string> g_lines;

uint32_t Now() { return g_now; }
uint32_t Flags() { return 0x558; }
void Capture(const char *format, va_list args)
{
    // A longer line is cut to 511 characters and still ends in a NUL.
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    g_lines.push_back(line);
}

const MatchTrackerEnv kEnv = {Now, Flags, Capture};

void ResetWorld()
{
    g_now = 50000;
    g_lines.clear();
}

struct Match {
    MatchState state{};
    // Only the address matters: the tracker is handed a pointer to it, and another address stands
    // for another World.
    int world = 0;
    void Ticks(int count, uint32_t stepMs = 100)
    {
        // The clock moves before the tick is reported, so the first tick after a reset with the
        // default step happens at 50100, not 50000.
        for (int i = 0; i < count; ++i) {
            g_now += stepMs;
            TrackTick(state, &world, kEnv);
        }
    }
    bool Has(const std::string &prefix) const
    {
        for (const std::string &line : g_lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

// Inheriting Match lets the test bodies use state, world and Ticks directly. The framework builds
// a new fixture for each test, so state starts zeroed, while the globals need the reset in SetUp.
struct MatchTracker : ::testing::Test, Match {
    void SetUp() override { ResetWorld(); }
};

} // namespace

TEST_F(MatchTracker, SimulatePreStartsLoadingAndTheFirstTickRuns)
{
    TrackSimulatePre(state, &world, kEnv);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].rfind("match start (SimulatePre): World ", 0), 0u);
    EXPECT_NE(g_lines[0].find("session flags 558"), std::string::npos);
    EXPECT_EQ(StateIsLoading(state), 1);
    // The 20 s step is far above the stall limit, which shows that the time spent loading does not
    // count as a stall.
    Ticks(1, 20000);
    EXPECT_EQ(g_lines.size(), 1u) << "no second start line and no stall line at the first tick";
    EXPECT_EQ(state.ticks, 1);
    EXPECT_EQ(StateIsRunning(state), 1);
    EXPECT_EQ(state.firstTickWallMs, g_now);
}

TEST_F(MatchTracker, FirstTickOfANewWorldStartsAMatch)
{
    Ticks(1);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].rfind("match start (first tick of a new World): World ", 0), 0u);
    EXPECT_EQ(state.ticks, 1);
    EXPECT_EQ(state.gameMs, 100u);
}

TEST_F(MatchTracker, StallLineOnlyAbove3000Ms)
{
    Ticks(2);
    g_lines.clear();
    Ticks(1, 3000);
    EXPECT_TRUE(g_lines.empty()) << "exactly 3000 ms";
    // 5500 ms is reported as 5 s: the seconds are cut, not rounded.
    Ticks(1, 5500);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "sim stood still for 5 s (pause or lag), the clock waited");
}

TEST_F(MatchTracker, TickRateEvery480Ticks)
{
    Ticks(480);
    ASSERT_EQ(g_lines.size(), 2u);
    // Wall time runs from the first tick, so 480 ticks span 479 steps: 47900 ms, and 47900 / 480
    // gives 99.8. Game time counts all 480 steps.
    EXPECT_EQ(g_lines[1], "tick rate (every 480 ticks): 48000 ms of game time in 480 ticks = 100.0 ms per tick; "
                          "47900 ms of wall time since the first tick = 99.8 ms per tick");
    // This reaches tick 959, one short of the next multiple of 480; the single tick after it
    // writes the third line.
    Ticks(479);
    EXPECT_EQ(g_lines.size(), 2u);
    Ticks(1);
    EXPECT_EQ(g_lines.size(), 3u);
}

TEST_F(MatchTracker, GameOverOnceThenTicksGoOnWhileNotRunning)
{
    // 7540 ticks of 100 ms are 754 s, which is 12 minutes and 34 seconds.
    Ticks(7540);  // 12:34
    g_lines.clear();
    TrackSetGameOver(state, kEnv);
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "game over (SetGameOver): 12:34 of game time, clock off");
    EXPECT_EQ(g_lines[1].rfind("tick rate (game over): 754000 ms of game time in 7540 ticks", 0), 0u);
    TrackEndScript(state, kEnv);
    TrackLoadingScreen(state, kEnv);
    EXPECT_EQ(g_lines.size(), 2u) << "later events of the same match write nothing";
    Ticks(10);
    EXPECT_EQ(state.ticks, 7550);
    EXPECT_EQ(state.gameMs, 755000u);
    EXPECT_EQ(StateIsRunning(state), 0);
}

TEST_F(MatchTracker, TransitionsOfTheEvents)
{
    struct Case {
        const char *name;
        // Captureless lambdas convert to these plain function pointers, so each row carries its
        // own setup and its own event.
        void (*prepare)(Match &);
        void (*event)(MatchState &);
        int32_t inMatch, ended;
        const char *line;  // prefix of the one line written, or nullptr for none
    } cases[] = {
        {"end script while running", [](Match &t) { t.Ticks(600); },
         [](MatchState &s) { TrackEndScript(s, kEnv); }, 1, 1, "match scripts end (EndScript): 1:00 of game time"},
        {"loading screen while running", [](Match &t) { t.Ticks(600); },
         [](MatchState &s) { TrackLoadingScreen(s, kEnv); }, 1, 1, "loading screen out of the match: 1:00"},
        {"loading screen while loading", [](Match &t) { TrackSimulatePre(t.state, &t.world, kEnv); },
         [](MatchState &s) { TrackLoadingScreen(s, kEnv); }, 1, 0, nullptr},
        {"game over while loading", [](Match &t) { TrackSimulatePre(t.state, &t.world, kEnv); },
         [](MatchState &s) { TrackSetGameOver(s, kEnv); }, 1, 1, "game over (SetGameOver): 0:00"},
        {"game over with no match", [](Match &) {}, [](MatchState &s) { TrackSetGameOver(s, kEnv); }, 0, 1,
         nullptr},
        {"end script with no match", [](Match &) {}, [](MatchState &s) { TrackEndScript(s, kEnv); }, 0, 0,
         nullptr},
        {"match end with no match", [](Match &) {}, [](MatchState &s) { TrackMatchEnd(s, kEnv); }, 0, 0,
         "match end: 0:00 of game time, 0 ticks"},
        {"match end while running", [](Match &t) { t.Ticks(1234); },
         [](MatchState &s) { TrackMatchEnd(s, kEnv); }, 0, 0, "match end: 2:03 of game time, 1234 ticks"},
    };
    for (const Case &c : cases) {
        Match t;
        // SetUp runs once for the whole test, so each row resets the globals itself. The lines are
        // cleared again after the setup, which leaves just those of the event.
        ResetWorld();
        c.prepare(t);
        g_lines.clear();
        c.event(t.state);
        EXPECT_EQ(t.state.inMatch, c.inMatch) << c.name;
        EXPECT_EQ(t.state.ended, c.ended) << c.name;
        if (c.line) {
            // A fatal check, because the next line reads g_lines[0], which must not happen on an
            // empty vector.
            ASSERT_FALSE(g_lines.empty()) << c.name;
            EXPECT_EQ(g_lines[0].rfind(c.line, 0), 0u) << c.name << ": " << g_lines[0];
        } else {
            EXPECT_TRUE(g_lines.empty()) << c.name;
        }
    }
}

TEST_F(MatchTracker, MatchEndKeepsTheCountsAndANewWorldStartsAgain)
{
    Ticks(1234);
    TrackMatchEnd(state, kEnv);
    // The end of a match leaves its counts readable: 1234 ticks and 123400 ms stay until a new
    // World's first tick sets the count to 1.
    EXPECT_EQ(state.ticks, 1234);
    EXPECT_EQ(state.gameMs, 123400u);
    int other = 0;
    g_now += 100;
    // Called directly because Ticks would pass the fixture's own world again.
    TrackTick(state, &other, kEnv);
    EXPECT_EQ(state.ticks, 1);
    EXPECT_EQ(state.inMatch, 1);
    EXPECT_TRUE(Has("match start (first tick of a new World)"));
}
