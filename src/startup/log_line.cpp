#include "startup/log_line.h"

#include "startup/format_bounded.h"

size_t FormatLogLine(char (&out)[kLogLineBytes], LocalTimeOfDay time, const char *format, va_list args)
{
    char message[kLogLineBytes / 2];
    FormatBoundedV(message, sizeof message, format, args);
    int prefix = FormatBounded(out, sizeof out, "%02d:%02d:%02d ", time.hour, time.minute, time.second);
    size_t at = prefix > 0 && static_cast<size_t>(prefix) < sizeof out ? static_cast<size_t>(prefix) : 0;
    // A character takes two bytes at most (LF as CR LF); the line's CR LF and terminator still fit.
    for (const char *from = message; *from != '\0' && at + 5 <= sizeof out; ++from) {
        if (*from == '\n')
            out[at++] = '\r';
        out[at++] = *from;
    }
    out[at++] = '\r';
    out[at++] = '\n';
    out[at] = '\0';
    return at;
}

bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow)
{
    return sizeHigh != 0 || sizeLow > 1048576UL;
}
