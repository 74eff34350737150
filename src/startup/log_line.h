#pragma once
#include <cstdarg>
#include <cstdio>

struct LocalTimeOfDay {
    int hour;
    int minute;
    int second;
};

// One log line: the time as "HH:MM:SS ", the formatted message, a newline.
void WriteLogLine(FILE *file, LocalTimeOfDay time, const char *format, va_list args);

// Whether a log of this size is moved aside at start: above 1 MiB, not at it.
bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow);
