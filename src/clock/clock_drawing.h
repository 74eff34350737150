#pragma once
#include <cstdint>

#include "clock/clock_decision.h"

struct HudMovie;

// Makes the clock in the movie when it is not there, shows or hides it as it may show, and
// sends the time's markup when the text changes.
void DrawClock(HudMovie *movie, ClockHost host, uint32_t now);
// Hides the clock this host made in this movie and gives the Menu button its place back.
void ReleaseClock(HudMovie *movie, ClockHost host);
// The next DrawClock makes the clock again (new settings, a new place).
void ForgetClockMovie();
