#include "recharge/drawing/number_estimate.h"
#include "recharge/drawing/number_places.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string Text(int32_t seconds)
{
    char text[16];
    FormatSeconds(text, sizeof text, seconds);
    return text;
}

// A slot that follows `widget`'s recharge, exact: msLeft at game time msLeftAt, refreshed at
// 2,000 ms of the tick count.
ButtonSlot ExactSlot(int *widget, int32_t msLeft, uint32_t msLeftAt)
{
    ButtonSlot slot{};
    slot.widget = widget;
    slot.exact = 1;
    slot.msLeft = msLeft;
    slot.msLeftAt = msLeftAt;
    slot.refreshMs = 2000;
    return slot;
}

// The text of a time, "" for none.
std::string TimeText(ShownTime time)
{
    if (time.seconds == 0)
        return "";
    char text[16];
    FormatTime(text, sizeof text, time);
    return text;
}

} // namespace

TEST(NumberEstimate, SecondsRoundUpWithinOneHour)
{
    struct Case {
        double ms;
        int32_t seconds;
    } cases[] = {{999, 1}, {1000, 1}, {1001, 2}, {1, 1}, {0, 0}, {-5, 0}, {59000, 59}, {3600000, 3600},
                 {3600001, 0}, {7200, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(SecondsFromMs(c.ms), c.seconds) << c.ms;
}

TEST(NumberEstimate, MillisecondsFromTicksBoundedBeforeTheConversion)
{
    const float nan = std::nanf("");
    struct Case {
        float msPerTick, ticks;
        int32_t ms;
    } cases[] = {
        {100.0f, 95.0f, 9500},
        {100.0f, 296.7f, 29670},
        {100.0f, 36000.0f, 3600000},
        {100.0f, 36000.5f, kTooLongMs},
        {100.0f, 21474837.0f, kTooLongMs},  // a host answer above 21 million ticks
        {100.0f, 8.2e8f, kTooLongMs},       // a sweep that barely moves
        {100.0f, 1e38f, kTooLongMs},
        {1e30f, 1e30f, kTooLongMs},         // the product is infinite
        {100.0f, -5.0f, 0},
        {-100.0f, 1e30f, 0},
        {100.0f, nan, 0},
        {nan, 10.0f, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MsFromTicks(c.msPerTick, c.ticks), c.ms) << c.msPerTick << " x " << c.ticks;
    EXPECT_EQ(SecondsFromMs(kTooLongMs), 0) << "too long shows none";
}

TEST(NumberEstimate, ExactMillisecondsFollowTheGameTime)
{
    ButtonSlot slot{};
    slot.exact = 1;
    slot.msLeft = 9500;  // 95 ticks left
    slot.msLeftAt = 50000;
    EXPECT_EQ(RemainingMs(slot, MatchNow{true, 52300, 523, 100.0f}), 7200.0);
    EXPECT_EQ(SecondsFromMs(RemainingMs(slot, MatchNow{true, 52300, 523, 100.0f})), 8);
    EXPECT_EQ(RemainingMs(slot, MatchNow{true, 60000, 600, 100.0f}), 0.0) << "negative counts as 0";
}

TEST(NumberEstimate, FromTheShares)
{
    ButtonSlot slot{};
    slot.startShare = 0.10f;
    slot.lastShare = 0.20f;
    slot.startTick = 100;
    slot.lastTick = 140;  // 0.0025 per tick: 320 ticks left at tick 140
    EXPECT_NEAR(RemainingMs(slot, MatchNow{true, 0, 150, 100.0f}), 31000.0, 1.0);
    slot.lastTick = slot.startTick;
    EXPECT_EQ(RemainingMs(slot, MatchNow{true, 0, 150, 100.0f}), 0.0) << "no tick between the shares";
    slot.lastTick = 140;
    slot.startShare = 0.20f;
    EXPECT_EQ(RemainingMs(slot, MatchNow{true, 0, 150, 100.0f}), 0.0) << "a share that did not rise";
}

TEST(NumberEstimate, HeldNumberNeverRisesByOne)
{
    // A rise of two is news: held down, the number would be two seconds off.
    struct Case {
        std::vector<int32_t> counts, shown;
    } cases[] = {
        {{10, 9, 10}, {10, 9, 9}},
        {{9, 12}, {9, 12}},
        {{9, 11, 10, 8}, {9, 11, 10, 8}},
        {{9, 10, 9, 8}, {9, 9, 9, 8}},
        {{5, 0, 6}, {5, 0, 5}},
    };
    for (const Case &c : cases) {
        int32_t held = 0, heldTenths = 0;
        for (size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(HoldTime(held, heldTenths, ShownTime{c.counts[i], 0}).seconds, c.shown[i]) << "step " << i;
    }
}

// With TenthsSeconds=3: a tenth up is held, as a second up is above the tenths, also where the
// estimate wavers across the edge between the two; two tenths up are news.
TEST(NumberEstimate, HeldNumberNeverRisesByATenth)
{
    struct Case {
        const char *what;
        std::vector<double> ms;
        std::vector<std::string> shown;
    } cases[] = {
        {"a tenth up", {2400, 2450, 2400, 2300}, {"2.4", "2.4", "2.4", "2.3"}},
        {"two tenths up", {2400, 2550, 2500}, {"2.4", "2.6", "2.5"}},
        {"across the edge", {3050, 3000, 3050, 2900}, {"4", "3.0", "3.0", "2.9"}},
        {"from the tenths to a whole second more", {3000, 4100}, {"3.0", "5"}},
        {"whole seconds as ever", {5000, 5500, 4500}, {"5", "5", "5"}},
        {"held over a moment without", {1200, 0, 1300}, {"1.2", "", "1.2"}},
        {"into the tenths from a whole second held", {4000, 4500, 2950}, {"4", "4", "3.0"}},
    };
    for (const Case &c : cases) {
        int32_t held = 0, heldTenths = 0;
        for (size_t i = 0; i < c.ms.size(); ++i)
            EXPECT_EQ(TimeText(HoldTime(held, heldTenths, TimeFromMs(c.ms[i], 3))), c.shown[i])
                << c.what << ", step " << i;
    }
}

TEST(NumberEstimate, NothingToShowUnlessFreshAndFollowed)
{
    int widget = 0, other = 0;
    ButtonSlot slot = ExactSlot(&widget, 5000, 1000);
    MatchNow running{true, 1000, 10, 100.0f};
    EXPECT_EQ(TimeToShow(slot, &widget, running, 2100, true, 0, 0).seconds, 5);
    EXPECT_EQ(TimeToShow(slot, &widget, running, 2101, true, 0, 0).seconds, 0) << "refreshed 101 ms ago";
    EXPECT_EQ(TimeToShow(slot, &other, running, 2050, true, 0, 0).seconds, 0) << "another widget";
    EXPECT_EQ(TimeToShow(slot, &widget, running, 2050, false, 0, 0).seconds, 0) << "not visible";
    EXPECT_EQ(TimeToShow(slot, &widget, MatchNow{false, 1000, 10, 100.0f}, 2050, true, 0, 0).seconds, 0) << "no match";
    slot.ready = 1;
    EXPECT_EQ(TimeToShow(slot, &widget, running, 2050, true, 0, 0).seconds, 0) << "ready";
}

// The text of a remaining time: tenths at or under TenthsSeconds, the whole milliseconds rounded
// up to the next tenth; whole seconds above it, and at any time with TenthsSeconds=0.
TEST(NumberText, TenthsInTheLastSeconds)
{
    struct Case {
        double ms;
        int32_t tenthsSeconds;
        const char *text;
    } cases[] = {
        {2350, 3, "2.4"},   {100, 3, "0.1"},    {1, 3, "0.1"},      {3000, 3, "3.0"},   {3000.9, 3, "3.0"},
        {2901, 3, "3.0"},   {2900, 3, "2.9"},   {3001, 3, "4"},     {2350, 0, "3"},     {100, 0, "1"},
        {10000, 10, "10.0"}, {10001, 10, "11"}, {999, 1, "1.0"},    {1000, 1, "1.0"},   {1001, 1, "2"},
        {125000, 10, "2:05"}, {0.5, 3, ""},     {0, 3, ""},         {-100, 3, ""},      {3600001, 10, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimeText(TimeFromMs(c.ms, c.tenthsSeconds)), c.text) << c.ms << " ms, TenthsSeconds=" << c.tenthsSeconds;
}

// Any time up to 12 s at every TenthsSeconds: the seconds as ever, and tenths exactly where
// the time is at or under TenthsSeconds, the tenth its whole milliseconds fall in.
TEST(NumberText, TenthsAgreeWithTheSecondsAtAnyTime)
{
    for (int32_t tenthsSeconds = 0; tenthsSeconds <= 10; ++tenthsSeconds) {
        for (int32_t ms = 1; ms <= 12000; ++ms) {
            ShownTime time = TimeFromMs(ms, tenthsSeconds);
            ASSERT_EQ(time.seconds, SecondsFromMs(ms)) << ms;
            ASSERT_EQ(time.tenths != 0, ms <= tenthsSeconds * 1000) << ms << " ms, TenthsSeconds=" << tenthsSeconds;
            if (time.tenths != 0) {
                ASSERT_TRUE(time.tenths * 100 - 100 < ms && ms <= time.tenths * 100) << ms << " ms: " << time.tenths;
            }
        }
    }
}

// A global button's exact ticks in its last three seconds with TenthsSeconds=3: the tenths the
// game time leaves, one a tick.
TEST(NumberEstimate, ExactTenthsFollowTheGameTime)
{
    int widget = 0;
    ButtonSlot slot{};
    slot.widget = &widget;
    slot.refreshMs = 2000;
    RecordGlobalTicks(slot, 31, 100.0f, 5000);
    std::vector<std::string> shown;
    for (uint32_t tick = 50; tick <= 53; ++tick)
        shown.push_back(TimeText(TimeToShow(slot, &widget, MatchNow{true, tick * 100, tick, 100.0f}, 2050, true, 0, 3)));
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3.0", "2.9", "2.8"}));
}

// A remaining time from a length bounded more loosely than a tenth's worth shows whole seconds
// in the tenths window: a precision it does not have is not shown.
TEST(NumberEstimate, TenthsOnlyFromATimeKnownToThem)
{
    int widget = 0;
    struct Case {
        int32_t msUnsure;
        const char *text;
    } cases[] = {{0, "2.4"}, {kTenthsUnsureMs, "2.4"}, {kTenthsUnsureMs + 1, "3"}, {600, "3"}};
    for (const Case &c : cases) {
        ButtonSlot slot = ExactSlot(&widget, 2350, 5000);
        slot.msUnsure = c.msUnsure;
        EXPECT_EQ(TimeText(TimeToShow(slot, &widget, MatchNow{true, 5000, 50, 100.0f}, 2050, true, 0, 3)), c.text)
            << c.msUnsure << " ms unsure";
    }
}

TEST(NumberText, SecondsThenMinutes)
{
    EXPECT_EQ(Text(59), "59");
    EXPECT_EQ(Text(99), "99");
    EXPECT_EQ(Text(100), "1:40");
    EXPECT_EQ(Text(3600), "60:00");
    EXPECT_EQ(Text(1), "1");
}

TEST(NumberPlacement, FromTheDigitSize)
{
    struct Case {
        int32_t size;
        double x, y, scale;
    } cases[] = {{26, 51.825, 39.8, 1.625}, {12, 41.15, 35.6, 0.75}, {40, 62.5, 44.0, 2.5}, {36, 59.45, 42.8, 2.25}};
    for (const Case &c : cases) {
        NumberPlacement p = PlacementForDigitSize(c.size);
        EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.size;
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.size;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.size;
    }
}

TEST(NumberPlaces, FindClaimAndStaleness)
{
    ButtonSlot slot{};
    int a = 0, b = 0, c = 0, d = 0, e = 0, widget = 0;
    EXPECT_EQ(FindPlace(slot, &a), -1);
    EXPECT_EQ(ClaimPlace(slot, &a, &widget, 100, 1, 1), 0);
    slot.places[0].shown = 5;
    EXPECT_EQ(ClaimPlace(slot, &b, &widget, 100, 1, 1), 1);
    slot.places[1].shown = 5;
    EXPECT_EQ(ClaimPlace(slot, &c, &widget, 100, 1, 1), 2);
    slot.places[2].shown = 5;
    EXPECT_EQ(ClaimPlace(slot, &d, &widget, 100, 1, 1), 3);
    slot.places[3].shown = 5;
    EXPECT_EQ(ClaimPlace(slot, &e, &widget, 100, 1, 1), 0) << "all four showing elsewhere: place 0";
    EXPECT_EQ(FindPlace(slot, &e), 0);
    EXPECT_TRUE(SlotShowsNumber(slot));

    NumberPlace place{&a, 5, 0, 1000, 10, 10, 0, {}, nullptr};
    EXPECT_FALSE(NumberIsStale(place, true, 1120, 10, 12)) << "120 ms";
    EXPECT_TRUE(NumberIsStale(place, true, 1121, 10, 12)) << "121 ms and two rounds of the global buttons";
    EXPECT_FALSE(NumberIsStale(place, true, 1500, 10, 11)) << "a frame that hitched: one round";
    EXPECT_FALSE(NumberIsStale(place, false, 2000, 11, 10)) << "one pass ago";
    EXPECT_TRUE(NumberIsStale(place, false, 1051, 12, 10)) << "two passes and 51 ms";
    EXPECT_FALSE(NumberIsStale(place, false, 1050, 12, 10)) << "two passes but 50 ms";
}

// A widget whose form holds another movie now: what it showed in the movie before is
// forgotten, never hidden there (that movie may be gone); another widget's places stay.
TEST(NumberPlaces, AWidgetInAnotherMovieForgetsTheOneBefore)
{
    ButtonSlot slot{};
    int before = 0, now = 0, other = 0, widget = 0, otherWidget = 0;
    ClaimPlace(slot, &before, &widget, 100, 1, 1);
    slot.places[0].shown = 12;
    ClaimPlace(slot, &other, &otherWidget, 100, 1, 1);
    slot.places[1].shown = 7;
    ForgetMovedPlaces(slot, &widget, &before);
    EXPECT_EQ(FindPlace(slot, &before), 0) << "still its movie";
    ForgetMovedPlaces(slot, &widget, &now);
    EXPECT_EQ(FindPlace(slot, &before), -1);
    EXPECT_EQ(slot.places[0].shown, 0);
    EXPECT_EQ(FindPlace(slot, &other), 1);
    EXPECT_EQ(slot.places[1].shown, 7) << "another widget's number stays";
}

TEST(NumberPlaces, APassEndsWhereAButtonComesAgainInAnyOrder)
{
    UpdatePasses passes{};
    for (int slot : {0, 1, 2, 3})
        CountUpdate(passes, slot);
    EXPECT_EQ(passes.count, 0u);
    for (int slot : {2, 0, 3, 1})
        CountUpdate(passes, slot);
    EXPECT_EQ(passes.count, 1u) << "one pass per round, whatever the order";
    CountUpdate(passes, 1);
    EXPECT_EQ(passes.count, 2u) << "one button alone: a pass at each of its updates";
    for (int slot : {16, 17, 23})
        CountUpdate(passes, slot);
    EXPECT_EQ(passes.count, 2u);
}

TEST(CopyFailures, TriedAgainOnlyForANewRechargeOrAfterFiveSeconds)
{
    CopyFailure failures[kCopyFailures]{};
    int movie = 0, other = 0;
    EXPECT_TRUE(CopyMayBeTried(failures, &movie, false, 1000)) << "never failed";
    EXPECT_TRUE(NoteCopyFailure(failures, &movie, 1000)) << "the first failure is logged";
    struct Case {
        const char *name;
        const void *movie;
        bool newRecharge;
        uint32_t nowMs;
        bool tried;
    } cases[] = {
        {"the next update", &movie, false, 1016, false},
        {"4999 ms later", &movie, false, 5999, false},
        {"5000 ms later", &movie, false, 6000, true},
        {"a new recharge on the slot", &movie, true, 1016, true},
        {"another movie", &other, false, 1016, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CopyMayBeTried(failures, c.movie, c.newRecharge, c.nowMs), c.tried) << c.name;
    EXPECT_FALSE(NoteCopyFailure(failures, &movie, 6000)) << "a second failure in the movie is not logged";
    EXPECT_FALSE(CopyMayBeTried(failures, &movie, false, 6100)) << "the wait starts again";
    ForgetCopyFailure(failures, &movie);
    EXPECT_TRUE(CopyMayBeTried(failures, &movie, false, 6100)) << "copied after all";
    EXPECT_TRUE(NoteCopyFailure(failures, &movie, 7000)) << "a failure after a copy is logged again";
}

TEST(CopyFailures, AFifthMovieReplacesTheOldestFailure)
{
    CopyFailure failures[kCopyFailures]{};
    int movies[5] = {};
    const uint32_t at[5] = {100, 50, 300, 400, 500};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(NoteCopyFailure(failures, &movies[i], at[i])) << i;
    EXPECT_TRUE(CopyMayBeTried(failures, &movies[1], false, 600)) << "the oldest (at 50) forgotten";
    EXPECT_FALSE(CopyMayBeTried(failures, &movies[0], false, 600));
    EXPECT_FALSE(CopyMayBeTried(failures, &movies[4], false, 600));
}

// Strictly shorter: 9.9 s is shorter than 10, 10.0 s is not, nor a length measured a few
// millionths short of it; no minimum, or no length known, hides nothing.
TEST(MinSeconds, ShorterThanTheMinimum)
{
    struct Case {
        double fullMs;
        int32_t minSeconds;
        bool shorter;
    } cases[] = {
        {9900, 10, true},       {10000, 10, false},  {9999.97, 10, false}, {10100, 10, false},
        {900, 1, true},         {1000, 1, false},    {59900, 60, true},    {60000, 60, false},
        {9900, 0, false},       {0, 10, false},      {-5, 10, false},      {100, 60, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShorterThanMinimum(c.fullMs, c.minSeconds), c.shorter)
            << c.fullMs << " ms, MinSeconds=" << c.minSeconds;
}

// A global button: the ticks left when its recharge is first seen are its length, a rise of
// the ticks left is another recharge, none left forgets it.
TEST(MinSeconds, AGlobalRechargeAsFirstSeen)
{
    ButtonSlot slot{};
    struct Step {
        int32_t ticksLeft;
        int32_t fullTicks;
        int32_t exact;
    } steps[] = {
        {99, 99, 1}, {98, 99, 1}, {98, 99, 1},  // a stand
        {120, 120, 1},                          // started again
        {50, 120, 1}, {0, 0, 0}, {-3, 0, 0},    // over
        {97, 97, 1},                            // first seen a few ticks in
    };
    for (const Step &step : steps) {
        RecordGlobalTicks(slot, step.ticksLeft, 100.0f, 5000);
        EXPECT_EQ(slot.fullTicks, step.fullTicks) << step.ticksLeft << " ticks left";
        EXPECT_EQ(slot.exact, step.exact) << step.ticksLeft << " ticks left";
    }
    EXPECT_EQ(slot.msLeft, 9700);
    EXPECT_EQ(slot.msLeftAt, 5000u);
}

TEST(MinSeconds, NoNumberForAShortGlobalRecharge)
{
    int widget = 0;
    ButtonSlot slot{};
    slot.widget = &widget;
    slot.refreshMs = 2000;
    MatchNow now{true, 1000, 10, 100.0f};
    RecordGlobalTicks(slot, 99, now.msPerTick, now.gameMs);
    EXPECT_EQ(TimeToShow(slot, &widget, now, 2050, true, 0, 0).seconds, 10) << "no minimum";
    EXPECT_EQ(TimeToShow(slot, &widget, now, 2050, true, 10, 0).seconds, 0) << "9.9 s under MinSeconds=10";
    ButtonSlot longer{};
    longer.widget = &widget;
    longer.refreshMs = 2000;
    RecordGlobalTicks(longer, 100, now.msPerTick, now.gameMs);
    EXPECT_EQ(TimeToShow(longer, &widget, now, 2050, true, 10, 0).seconds, 10) << "10.0 s is not shorter";
    ButtonSlot unknown{};
    unknown.widget = &widget;
    unknown.refreshMs = 2000;
    unknown.exact = 1;
    unknown.msLeft = 5000;
    unknown.msLeftAt = 1000;
    EXPECT_EQ(TimeToShow(unknown, &widget, now, 2050, true, 10, 0).seconds, 5) << "no length known: shown as ever";
}
