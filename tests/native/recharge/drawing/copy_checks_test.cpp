#include "recharge/drawing/copy_checks.h"

#include <gtest/gtest.h>

#include <random>

// A copy is checked 3000 ms after it was found, then every 3000 ms; another copy's check waits
// 50 ms after any check; the tick count may wrap meanwhile.
TEST(CopyChecks, EveryThreeSecondsAndFiftyMillisecondsApart)
{
    struct Case {
        const char *what;
        int slot, place;
        uint32_t nowMs;
        bool due;
    };
    CopyChecks checks{};
    CopyFoundThere(checks, 3, 1, 0xFFFFF000u);
    CopyFoundThere(checks, 20, 0, 0xFFFFF000u);
    const Case cases[] = {
        {"2999 ms after it was found", 3, 1, 0xFFFFF000u + 2999, false},
        {"3000 ms after, across the wrap", 3, 1, 0xFFFFF000u + 3000, true},
        {"the next frame", 3, 1, 0xFFFFF000u + 3016, false},
        {"another copy due, 49 ms after that check", 20, 0, 0xFFFFF000u + 3049, false},
        {"50 ms after", 20, 0, 0xFFFFF000u + 3050, true},
        {"the first copy 2999 ms after its check", 3, 1, 0xFFFFF000u + 5999, false},
        {"3000 ms after its check", 3, 1, 0xFFFFF000u + 6000, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CopyCheckDue(checks, c.slot, c.place, c.nowMs), c.due) << c.what;
}

// Every number of the 24 buttons appears in the same frame and stays, frames coming 1 to 40 ms
// apart: no frame checks more than one copy, no copy is checked twice within 3000 ms, and none
// waits for its next check longer than 3000 ms and one round of the 24 checks, each 50 ms and
// a frame after the one before.
TEST(CopyChecks, TwentyFourNumbersThatAppearedTogetherAreCheckedInDifferentFrames)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        CopyChecks checks{};
        uint32_t now = 0xFFFF0000u + random() % 0x20000;
        uint32_t last[kSlotCount];
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CopyFoundThere(checks, slot, 0, now);
            last[slot] = now;
        }
        const uint32_t longest = kCopyCheckEveryMs + kSlotCount * (kCopyCheckSpacingMs + 40);
        for (int frame = 0; frame < 20000; ++frame) {
            now += 1 + random() % 40;
            int checked = 0;
            for (int slot = 0; slot < kSlotCount; ++slot) {
                if (!CopyCheckDue(checks, slot, 0, now)) {
                    ASSERT_LE(now - last[slot], longest) << "slot " << slot << " waits too long";
                    continue;
                }
                ++checked;
                ASSERT_GE(now - last[slot], kCopyCheckEveryMs) << "slot " << slot << " checked again too soon";
                last[slot] = now;
            }
            ASSERT_LE(checked, 1) << "copies checked in one frame";
        }
    }
}
