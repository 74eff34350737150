#pragma once
#include <cstdint>

#include "clock/clock_decision.h"

struct HudMovie;

// The clock in the host movies, as its course (clock_course.h) decides, with the settings in
// force. Each says what it did that the frame acts on: true when a clock that showed was
// hidden (its line written), which ends a top fallback.

// Makes the clock in the movie when it is not there, shows or hides it as `mayShow` says, and
// sends the time's markup when the text changes.
bool DrawClock(HudMovie *movie, ClockHost host, uint32_t now, bool mayShow);
// Hides the clock this host made in this movie and gives the Menu button its place back.
void ReleaseClock(HudMovie *movie, ClockHost host);
// At a host's frame with its form's movie: the clock the host made in another movie, which
// the form no longer holds, is hidden there where that movie still answers, and forgotten.
bool LeaveOldClockMovie(HudMovie *movie, ClockHost host);
// The next DrawClock makes the clock again (new settings, a new place).
void ForgetClockMovie();
