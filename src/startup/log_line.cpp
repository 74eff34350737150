#include "startup/log_line.h"

#include "startup/format_bounded.h"

size_t FormatLogLine(char (&out)[kLogLineBytes], LocalTimeOfDay time, const char *format, va_list args)
{
    char message[kLogMessageChars];
    FormatBoundedV(message, sizeof message, format, args);
    int prefix = FormatBounded(out, sizeof out, "%02d:%02d:%02d ", time.hour, time.minute, time.second);
    size_t at = prefix > 0 && static_cast<size_t>(prefix) < sizeof out ? static_cast<size_t>(prefix) : 0;
    // Our own formats hold no control characters; outside text (a variable's value, a host
    // path) that does must not start a line of its own. An escape is written whole or not at
    // all, and the line's CR LF and terminator always fit after it.
    for (const char *from = message; *from != '\0'; ++from) {
        auto c = static_cast<unsigned char>(*from);
        bool control = c < 0x20 || c == 0x7F;
        if (at + (control ? 4 : 1) + 3 > sizeof out)
            break;
        if (control)
            at += static_cast<size_t>(FormatBounded(out + at, 5, "\\x%02X", c));
        else
            out[at++] = static_cast<char>(c);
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
