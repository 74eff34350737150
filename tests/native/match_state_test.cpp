/*
 * Checks the loading, running and online answers, which are computed from plain values, and the
 * binary layout of the record that holds the version and the operations.
 */
#include "core/match_core_record.h"
#include "core/match_state.h"

#include <gtest/gtest.h>

TEST(MatchStateAnswers, FollowTheStatesOfAMatch)
{
    struct Case {
        const char *state;
        int32_t inMatch, ticks, ended;
        // An ended match still counts as loading while its ticks are 0; once it has ticks, the end
        // mark makes both answers 0.
        int32_t loading, running;
    } cases[] = {
        {"no match at process start", 0, 0, 0, 0, 0},
        {"no match after a match ended", 0, 1234, 1, 0, 0},
        {"loading", 1, 0, 0, 1, 0},
        {"running", 1, 1234, 0, 0, 1},
        {"over with ticks", 1, 1234, 1, 0, 0},
        {"over before the first tick", 1, 0, 1, 1, 0},
    };
    for (const Case &c : cases) {
        MatchState state{};
        state.inMatch = c.inMatch;
        state.ticks = c.ticks;
        state.ended = c.ended;
        EXPECT_EQ(StateIsLoading(state), c.loading) << c.state;
        EXPECT_EQ(StateIsRunning(state), c.running) << c.state;
    }
}

TEST(MatchStateAnswers, OnlineWhenAnyBitOfTheMaskIsSet)
{
    for (uint32_t bit = 0; bit < 32; ++bit) {
        uint32_t flags = 1u << bit;
        // 0x558 has bits 3, 4, 6, 8 and 10 set, so bit 3 expects 1 and bit 5 expects 0.
        EXPECT_EQ(SessionFlagsOnline(flags), (0x558u >> bit) & 1u) << "bit " << bit;
    }
    EXPECT_EQ(SessionFlagsOnline(0), 0);
    EXPECT_EQ(SessionFlagsOnline(0xFFFFFAA7u), 0) << "every bit outside the mask";
}

TEST(MatchCoreRecordLayout, VersionThenEightOperations)
{
    EXPECT_EQ(offsetof(MatchCoreRecord, version), 0u);
    EXPECT_EQ(offsetof(MatchCoreRecord, isLoading), sizeof(void *));
    // The version fills one pointer-sized step, so the eighth operation starts 8 pointers in.
    EXPECT_EQ(offsetof(MatchCoreRecord, showClock), 8 * sizeof(void *));
    EXPECT_EQ(kMatchCoreVersion, 2);
}
