// The portable work of one clock frame whose time text is unchanged, for callgrind: the
// host's action for the place, the clock's course (no making, no check, no change of
// visibility), the time text of the game time and its comparison with the text last sent
// (run by scripts/benchmark.sh). The Windows side of the frame (the movie test, the tick
// count, the settings file check once a second) is not counted here.
#include <cstdio>

#include "clock/clock_course.h"
#include "clock/clock_decision.h"
#include "clock/clock_text.h"

namespace {

ClockCourse g_course;
char g_movie;

} // namespace

// Kept out of line so that callgrind can count it alone; true when nothing is to be sent.
extern "C" __attribute__((noinline)) bool UnchangedClockFrame(uint32_t gameMs, uint32_t now)
{
    if (ClockActionFor(kHostVictoryPanel, kPlaceTop, 1) != ClockAction::Draw)
        return false;
    if (LeaveOldMovie(g_course, kHostVictoryPanel, &g_movie).movie ||
        MakingFor(g_course, &g_movie, now) != ClockMaking::Keep || ShowingFor(g_course, true) != ClockShowing::Keep)
        return false;
    char text[kClockTimeChars];
    FormatClockTime(text, gameMs);
    return !TimeTextDue(g_course, text);
}

int main()
{
    ResetClockCourse(g_course);
    ClockMade(g_course, kHostVictoryPanel, &g_movie, 1000);
    ShowingFor(g_course, true);
    char text[kClockTimeChars];
    FormatClockTime(text, 754000);
    TimeTextDue(g_course, text);
    bool unchanged = UnchangedClockFrame(754400, 1500);
    std::printf("clock frame at 12:34 with 12:34 last sent: %s\n", unchanged ? "nothing to send" : "a new text");
    return unchanged ? 0 : 1;
}
