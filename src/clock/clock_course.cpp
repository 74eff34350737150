/*
 * Keeps one ClockCourse record and answers from pointer and tick comparisons what the caller must
 * do next. A drawing asks MakingFor, reports a making through ClockMade, then asks ShowingFor and
 * TimeTextDue. These answers also update the record, so a caller that asks must act on the reply.
 */
#include "clock/clock_course.h"

#include <cstring>

void ResetClockCourse(ClockCourse &course)
{
    std::memset(&course, 0, sizeof course);
    course.shown = -1;
}

ClockLeaving LeaveOldMovie(ClockCourse &course, ClockHost host, const void *movie)
{
    const void *old = course.hostMovies[host];
    if (!old || old == movie)
        return ClockLeaving{nullptr, false};
    course.hostMovies[host] = nullptr;
    // Another host has made the clock since, so its record and shown state must stand.
    if (course.clockMovie != old)
        return ClockLeaving{old, false};
    bool wasShown = course.shown == 1;
    course.clockMovie = nullptr;
    course.shown = 0;
    return ClockLeaving{old, wasShown};
}

ClockMaking MakingFor(ClockCourse &course, const void *movie, uint32_t now)
{
    if (course.clockMovie != movie || course.makeAgain)
        return ClockMaking::Make;
    // Unsigned subtraction survives a tick wrap: from 0xFFFFFF00 to 0x100 is 512 ms, so Keep.
    if (now - course.lastCheckMs <= kClockCheckEveryMs)
        return ClockMaking::Keep;
    course.lastCheckMs = now;
    return ClockMaking::Check;
}

void ClockMade(ClockCourse &course, ClockHost host, const void *movie, uint32_t now)
{
    course.clockMovie = movie;
    course.makeAgain = 0;
    course.lastCheckMs = now;
    course.hostMovies[host] = movie;
    // New fields need their visibility and text sent even if neither changed; -1 matches no wanted
    // state.
    course.shown = -1;
    course.lastText[0] = '\0';
}

ClockShowing ShowingFor(ClockCourse &course, bool mayShow)
{
    int32_t wanted = mayShow ? 1 : 0;
    if (course.shown == wanted)
        return ClockShowing::Keep;
    bool wasShown = course.shown == 1;
    course.shown = wanted;
    if (mayShow)
        return ClockShowing::Show;
    return wasShown ? ClockShowing::HideShown : ClockShowing::Hide;
}

bool TimeTextDue(ClockCourse &course, const char *text)
{
    if (std::strcmp(text, course.lastText) == 0)
        return false;
    std::strncpy(course.lastText, text, sizeof course.lastText - 1);
    // strncpy writes no terminator when the text fills the space.
    course.lastText[sizeof course.lastText - 1] = '\0';
    return true;
}

bool ReleaseDue(ClockCourse &course, ClockHost host, const void *movie)
{
    if (course.hostMovies[host] != movie)
        return false;
    course.hostMovies[host] = nullptr;
    if (course.clockMovie == movie)
        course.clockMovie = nullptr;
    return true;
}

void MakeClockAgain(ClockCourse &course)
{
    course.makeAgain = 1;
}
