#pragma once
#include <cstddef>
#include <cstdint>

#include "clock/clock_settings.h"

constexpr size_t kClockTimeChars = 24;
constexpr size_t kClockWrappedChars = 32;
constexpr size_t kClockMarkupChars = 256;

// Game time as the clock shows it: "mm:ss" below an hour, "h:mm:ss" from an hour on.
void FormatClockTime(char (&out)[kClockTimeChars], uint32_t gameMs);
// The time as the place shows it, in parentheses inside the Menu button; the alignment of
// its paragraph ("left" or "center").
const char *WrapClockTime(char (&out)[kClockWrappedChars], int32_t place, const char *time);
// The html text of the clock field (its colour) and of its shadow (black).
void FormatClockMarkup(char (&out)[kClockMarkupChars], const char *align, int32_t fontSize, uint32_t color,
                       const char *text);
void FormatShadowMarkup(char (&out)[kClockMarkupChars], const char *align, int32_t fontSize, const char *text);

// Whole minutes of game time, not wrapped at the hour, and the seconds within the minute.
inline unsigned long GameMinutes(uint32_t gameMs) { return gameMs / 60000u; }
inline unsigned long GameSecondsOfMinute(uint32_t gameMs) { return gameMs / 1000u % 60u; }
