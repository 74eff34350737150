#pragma once
#include <cstdarg>
#include <cstdio>

struct LocalTimeOfDay {
    int hour;
    int minute;
    int second;
};

// A message longer than this, terminator included, is cut.
constexpr int kLogMessageChars = 2048;

// One log line: the time as "HH:MM:SS ", the formatted message with every control character
// written as \xHH (so that no text in it can start a line), a newline.
void WriteLogLine(FILE *file, LocalTimeOfDay time, const char *format, va_list args);

// Whether a log of this size is moved aside at start: above 1 MiB, not at it.
bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow);
