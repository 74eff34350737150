#include "clock/clock_course.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "clock/clock_decision.h"
#include "clock/clock_settings.h"

namespace {

// Stand-ins for host movies: only their addresses matter to the course.
char g_movies[8];
const void *Movie(int n)
{
    return &g_movies[n];
}

ClockCourse Fresh()
{
    ClockCourse course;
    ResetClockCourse(course);
    return course;
}

} // namespace

TEST(ClockCourse, MakeCheckShowHideAndText)
{
    ClockCourse course = Fresh();
    EXPECT_EQ(MakingFor(course, Movie(0), 1000), ClockMaking::Make);
    ClockMade(course, kHostVictoryPanel, Movie(0), 1000);
    EXPECT_EQ(ShowingFor(course, false), ClockShowing::Hide) << "a clock made before the match hides without a line";
    EXPECT_EQ(ShowingFor(course, false), ClockShowing::Keep);
    EXPECT_EQ(ShowingFor(course, true), ClockShowing::Show);
    EXPECT_EQ(ShowingFor(course, true), ClockShowing::Keep);
    EXPECT_TRUE(TimeTextDue(course, "00:00"));
    EXPECT_FALSE(TimeTextDue(course, "00:00")) << "the same text is not sent again";
    EXPECT_TRUE(TimeTextDue(course, "00:01"));
    EXPECT_EQ(MakingFor(course, Movie(0), 4000), ClockMaking::Keep) << "3000 ms after the making";
    EXPECT_EQ(MakingFor(course, Movie(0), 4001), ClockMaking::Check);
    EXPECT_EQ(MakingFor(course, Movie(0), 4002), ClockMaking::Keep) << "a check counts as the last";
    EXPECT_EQ(MakingFor(course, Movie(0), 7001), ClockMaking::Keep) << "3000 ms after the check";
    EXPECT_EQ(MakingFor(course, Movie(0), 7002), ClockMaking::Check);
    EXPECT_EQ(MakingFor(course, Movie(1), 7004), ClockMaking::Make) << "another movie";
    EXPECT_EQ(ShowingFor(course, false), ClockShowing::HideShown);

    // A making empties the text and forgets whether it showed.
    ClockMade(course, kHostVictoryPanel, Movie(1), 7004);
    EXPECT_TRUE(TimeTextDue(course, "00:01"));
    EXPECT_EQ(ShowingFor(course, false), ClockShowing::Hide);

    // New settings: made again in the same movie.
    MakeClockAgain(course);
    EXPECT_EQ(MakingFor(course, Movie(1), 7005), ClockMaking::Make);
    ClockMade(course, kHostVictoryPanel, Movie(1), 7005);
    EXPECT_EQ(MakingFor(course, Movie(1), 7006), ClockMaking::Keep);
}

TEST(ClockCourse, TickCountWrapsBetweenChecks)
{
    ClockCourse course = Fresh();
    ClockMade(course, kHostMinimap, Movie(0), 0xFFFFFF00u);
    EXPECT_EQ(MakingFor(course, Movie(0), 0x100), ClockMaking::Keep);
    EXPECT_EQ(MakingFor(course, Movie(0), 0xFFFFFF00u + 3001), ClockMaking::Check);
}

TEST(ClockCourse, ReleaseOnlyWhereTheHostMadeIt)
{
    ClockCourse course = Fresh();
    ClockMade(course, kHostMenuButton, Movie(0), 10);
    EXPECT_FALSE(ReleaseDue(course, kHostMinimap, Movie(0))) << "another host";
    EXPECT_FALSE(ReleaseDue(course, kHostMenuButton, Movie(1))) << "another movie";
    EXPECT_TRUE(ReleaseDue(course, kHostMenuButton, Movie(0)));
    EXPECT_FALSE(ReleaseDue(course, kHostMenuButton, Movie(0))) << "released once";
    EXPECT_EQ(MakingFor(course, Movie(0), 20), ClockMaking::Make);
}

// A form that holds another movie than the one its host made the clock in: the old one is
// left, with the hidden line when the clock showed there (and only then).
TEST(ClockCourse, LeavingAMovieTheFormNoLongerHolds)
{
    struct Case {
        const char *what;
        int shownThere;  // -1 just made, 0 hidden, 1 shown
        bool madeAgainSince;  // the settings were read again meanwhile
        bool clockMovedOn;    // since then the clock was made by another host
        bool left, wasShown;
    };
    const Case cases[] = {
        {"shown: hidden there, with its line", 1, false, false, true, true},
        {"shown, the settings read again since", 1, true, false, true, true},
        {"already hidden: no second line", 0, false, false, true, false},
        {"just made, never shown", -1, false, false, true, false},
        {"the clock now in another host's movie", 1, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClockCourse course = Fresh();
        ClockMade(course, kHostMenuButton, Movie(0), 100);
        if (c.shownThere >= 0)
            ShowingFor(course, c.shownThere == 1);
        if (c.madeAgainSince)
            MakeClockAgain(course);
        if (c.clockMovedOn) {
            ClockMade(course, kHostVictoryPanel, Movie(2), 200);
            ShowingFor(course, true);
        }
        EXPECT_EQ(LeaveOldMovie(course, kHostMenuButton, Movie(0)).movie, nullptr) << "the same movie is not left";
        ClockLeaving left = LeaveOldMovie(course, kHostMenuButton, Movie(1));
        EXPECT_EQ(left.movie, c.left ? Movie(0) : nullptr);
        EXPECT_EQ(left.wasShown, c.wasShown);
        EXPECT_EQ(LeaveOldMovie(course, kHostMenuButton, Movie(1)).movie, nullptr) << "left once";
        EXPECT_FALSE(ReleaseDue(course, kHostMenuButton, Movie(0))) << "the old movie forgotten";
        if (c.clockMovedOn) {
            EXPECT_EQ(MakingFor(course, Movie(2), 300), ClockMaking::Keep) << "the clock elsewhere untouched";
            EXPECT_EQ(ShowingFor(course, true), ClockShowing::Keep);
        } else {
            EXPECT_EQ(MakingFor(course, Movie(1), 300), ClockMaking::Make);
        }
    }
    ClockCourse course = Fresh();
    EXPECT_EQ(LeaveOldMovie(course, kHostMinimap, Movie(1)).movie, nullptr) << "a host that made nothing";
}

// Enabled=0 and back while the clock runs: the drawing is told it may not show, then that it
// may; the clock made again for the new settings hides without a line and shows again.
TEST(ClockCourse, OffAndOnByEdits)
{
    ClockCourse course = Fresh();
    ClockMade(course, kHostMinimap, Movie(0), 0);
    EXPECT_EQ(ShowingFor(course, true), ClockShowing::Show);
    MakeClockAgain(course);  // Enabled=0 read
    EXPECT_EQ(MakingFor(course, Movie(0), 500), ClockMaking::Make);
    ClockMade(course, kHostMinimap, Movie(0), 500);
    EXPECT_EQ(ShowingFor(course, false), ClockShowing::Hide);
    EXPECT_EQ(ShowingFor(course, false), ClockShowing::Keep);
    MakeClockAgain(course);  // Enabled=1 read
    EXPECT_EQ(MakingFor(course, Movie(0), 1500), ClockMaking::Make);
    ClockMade(course, kHostMinimap, Movie(0), 1500);
    EXPECT_EQ(ShowingFor(course, true), ClockShowing::Show);
    EXPECT_TRUE(TimeTextDue(course, "00:05"));
}

TEST(ClockDecision, TopFallbackHoldsOnlyForTopWithTheFallbackOn)
{
    for (int32_t place = kPlaceUnder; place <= kPlaceMinimap; ++place)
        for (int32_t fallback : {0, 1})
            EXPECT_EQ(TopFallbackHolds(place, fallback), place == kPlaceTop && fallback == 1)
                << "place " << place << " TopFallback " << fallback;
}

namespace {

// The drawing's part, as clock_drawing does it, over movies that keep what was done to them.
struct FakeMovie {
    bool made = false;
    bool visible = false;
    bool freed = false;
};

struct FakeHud {
    ClockCourse course = Fresh();
    FakeMovie movies[8];
    int formMovie[kClockHostCount] = {0, 1, 2};
    int nextMovie = 3;
    std::vector<std::string> lines;

    int At(const void *movie) { return static_cast<int>(static_cast<const char *>(movie) - g_movies); }

    void Hidden(bool wasShown)
    {
        if (wasShown)
            lines.push_back("hidden");
    }

    void Frame(ClockHost host, int32_t place, bool mayShow, uint32_t now)
    {
        const void *movie = Movie(formMovie[host]);
        ClockLeaving left = LeaveOldMovie(course, host, movie);
        if (left.movie && !movies[At(left.movie)].freed)
            movies[At(left.movie)].visible = false;
        Hidden(left.wasShown);
        FakeMovie &m = movies[formMovie[host]];
        if (ClockActionFor(host, place, 0) != ClockAction::Draw) {
            if (ReleaseDue(course, host, movie))
                m.visible = false;
            return;
        }
        ClockMaking making = MakingFor(course, movie, now);
        if (making == ClockMaking::Make || (making == ClockMaking::Check && !m.made)) {
            ClockMade(course, host, movie, now);
            m.made = true;
            m.visible = true;  // a new text field shows until it is told otherwise
        }
        switch (ShowingFor(course, mayShow)) {
        case ClockShowing::Show:
            lines.push_back("shown");
            m.visible = true;
            break;
        case ClockShowing::HideShown:
            Hidden(true);
            m.visible = false;
            break;
        case ClockShowing::Hide:
            m.visible = false;
            break;
        case ClockShowing::Keep:
            break;
        }
    }
};

ClockHost DrawerOf(int32_t place)
{
    return place == kPlaceTop ? kHostVictoryPanel : place == kPlaceMinimap ? kHostMinimap : kHostMenuButton;
}

} // namespace

// Frames of the three hosts in random order while the place changes (the settings read
// again), the match starts and ends, forms get new movies (the old ones sometimes freed) and
// movies lose their clock. The truth: after each round the clock is visible in the movie of
// the host that draws the place when it may show, and in no other movie; a hidden line
// follows a shown one, and a clock that may no longer show says so.
TEST(ClockCourse, RandomFramesAgainstTheTruth)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        FakeHud hud;
        int32_t place = static_cast<int32_t>(random() % 5);
        bool mayShow = false;
        uint32_t now = 0xFFFF8000u;
        for (int round = 0; round < 150; ++round) {
            bool wasVisible = false;
            for (const FakeMovie &m : hud.movies)
                wasVisible = wasVisible || (m.visible && !m.freed);
            bool mayShowBefore = mayShow, placeChanged = false;
            switch (random() % 10) {
            case 0:
                place = static_cast<int32_t>(random() % 5);
                MakeClockAgain(hud.course);
                placeChanged = true;
                break;
            case 1: mayShow = !mayShow; break;
            case 2:
                if (hud.nextMovie < 8) {
                    auto host = static_cast<ClockHost>(random() % kClockHostCount);
                    if (random() % 3 == 0)
                        hud.movies[hud.formMovie[host]].freed = true;
                    hud.formMovie[host] = hud.nextMovie++;
                }
                break;
            case 3: {  // a reloaded HUD lost the fields
                FakeMovie &lost = hud.movies[hud.formMovie[random() % kClockHostCount]];
                lost.made = lost.visible = false;
                break;
            }
            default: break;
            }
            size_t hiddenBefore = hud.lines.size();
            int order = static_cast<int>(random() % kClockHostCount);
            // Two rounds of frames: a lost clock is found again only by a check.
            for (int frame = 0; frame < 2 * kClockHostCount; ++frame) {
                hud.Frame(static_cast<ClockHost>((order + frame) % kClockHostCount), place, mayShow, now);
                now += random() % 2500;
            }
            int drawerMovie = hud.formMovie[DrawerOf(place)];
            for (int n = 0; n < 8; ++n) {
                const FakeMovie &m = hud.movies[n];
                if (m.freed)
                    continue;
                bool shouldShow = mayShow && n == drawerMovie && m.made;
                ASSERT_EQ(m.visible && m.made, shouldShow) << "movie " << n << " at round " << round;
            }
            for (size_t i = 1; i < hud.lines.size(); ++i)
                ASSERT_FALSE(hud.lines[i] == "hidden" && hud.lines[i - 1] == "hidden") << "two hidden lines";
            if (wasVisible && mayShowBefore && !mayShow && !placeChanged) {
                bool said = false;
                for (size_t i = hiddenBefore; i < hud.lines.size(); ++i)
                    said = said || hud.lines[i] == "hidden";
                ASSERT_TRUE(said) << "a shown clock hidden without its line at round " << round;
            }
        }
    }
}
