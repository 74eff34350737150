#pragma once
#include <cstdarg>
#include <cstddef>

struct LocalTimeOfDay {
    int hour;
    int minute;
    int second;
};

// Room for one whole line; a longer message is cut, its line still ends.
constexpr size_t kLogLineBytes = 2048;

// One log line as it lands on disk: the time as "HH:MM:SS ", the formatted message, CR LF,
// every LF of the message written as CR LF as a text-mode file would. Returns its length.
size_t FormatLogLine(char (&out)[kLogLineBytes], LocalTimeOfDay time, const char *format, va_list args);

// Whether a log of this size is moved aside at start: above 1 MiB, not at it.
bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow);
