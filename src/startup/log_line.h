#pragma once
#include <cstdarg>
#include <cstddef>

struct LocalTimeOfDay {
    int hour;
    int minute;
    int second;
};

// A message longer than this, terminator included, is cut.
constexpr int kLogMessageChars = 2048;
// Room for one whole line: the time, a message of kLogMessageChars - 1 characters, its line end.
// Escapes that would run past it are left off; the line still ends.
constexpr size_t kLogLineBytes = 4096;

// One log line as it lands on disk, to be written in one piece: the time as "HH:MM:SS ", the
// formatted message with every control character written as \xHH (so that no text in it can
// start a line), CR LF as a text-mode file ends it. Returns its length.
size_t FormatLogLine(char (&out)[kLogLineBytes], LocalTimeOfDay time, const char *format, va_list args);

// `text` copied into `out` with every control character written as \xHH, so that no text
// from outside can start a line of its own: an escape is written whole or not at all, and
// `out` is always terminated (when size > 0). Returns the length written.
size_t EscapeControlCharacters(char *out, size_t size, const char *text);

// Whether a log of this size is moved aside at start: above 1 MiB, not at it.
bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow);
