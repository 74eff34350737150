#pragma once
#include <cstdint>

#include "clock/clock_decision.h"
#include "clock/clock_text.h"

// The clock's course through the host movies, decided without the movies: where it is made,
// when a made clock is checked for, when it shows or hides, when its text is sent, and which
// movies it leaves. The drawing asks the movies and sends the commands; a movie is only
// compared here, never called.
struct ClockCourse {
    const void *clockMovie;                   // where the clock was last made and not released; null: none
    int32_t makeAgain;                        // 1: the next drawing makes it again, even in clockMovie
    const void *hostMovies[kClockHostCount];  // where each host made it; null: that host holds none
    int32_t shown;                            // -1 just made (not yet shown or hidden), 0 hidden, 1 shown
    uint32_t lastCheckMs;                     // tick count of the last existence check or making
    char lastText[kClockTimeChars];           // the time text last sent; "" after a making
};

constexpr uint32_t kClockCheckEveryMs = 3000;

// The course at load: nothing made, not yet shown or hidden.
void ResetClockCourse(ClockCourse &course);

// A movie in which a host made the clock earlier and which its form holds no longer (the game
// built the Menu button or a panel again). It is forgotten; `wasShown` when the clock showed
// there, which is then hidden for good: its hidden line, and the end of a top fallback.
struct ClockLeaving {
    const void *movie;  // null: nothing left
    bool wasShown;
};
ClockLeaving LeaveOldMovie(ClockCourse &course, ClockHost host, const void *movie);

// What a drawing does first in `movie`.
enum class ClockMaking {
    Keep,   // the clock is there, checked less than kClockCheckEveryMs ago
    Check,  // ask the movie whether "ov_clock" still exists; make it when it does not
    Make,   // another movie than the clock's, or none made: make it here
};
// A Check counts as made at `now`.
ClockMaking MakingFor(ClockCourse &course, const void *movie, uint32_t now);
// The clock made (or made again) by `host` in `movie`.
void ClockMade(ClockCourse &course, ClockHost host, const void *movie, uint32_t now);

enum class ClockShowing {
    Keep,       // already as it may be
    Show,       // "clock shown"
    Hide,       // a clock just made, or already hidden: no line
    HideShown,  // a shown clock hides: its hidden line, and the end of a top fallback
};
ClockShowing ShowingFor(ClockCourse &course, bool mayShow);

// Whether the time text differs from the one last sent; it is then the one sent.
bool TimeTextDue(ClockCourse &course, const char *text);

// Whether `host` made the clock in `movie`, which it now releases: both forgotten.
bool ReleaseDue(ClockCourse &course, ClockHost host, const void *movie);

// The next drawing makes the clock again (new settings, a new place).
void MakeClockAgain(ClockCourse &course);
