#include "startup/log_line.h"

#include "startup/format_bounded.h"

size_t EscapeControlCharacters(char *out, size_t size, const char *text)
{
    if (size == 0)
        return 0;
    size_t at = 0;
    for (const char *from = text; *from != '\0'; ++from) {
        auto c = static_cast<unsigned char>(*from);
        bool control = c < 0x20 || c == 0x7F;
        if (at + (control ? 4 : 1) + 1 > size)
            break;
        if (control)
            at += static_cast<size_t>(FormatBounded(out + at, 5, "\\x%02X", c));
        else
            out[at++] = static_cast<char>(c);
    }
    out[at] = '\0';
    return at;
}

size_t FormatLogLine(char (&out)[kLogLineBytes], LocalTimeOfDay time, const char *format, va_list args)
{
    char message[kLogMessageChars];
    FormatBoundedV(message, sizeof message, format, args);
    int prefix = FormatBounded(out, sizeof out, "%02d:%02d:%02d ", time.hour, time.minute, time.second);
    size_t at = prefix > 0 && static_cast<size_t>(prefix) < sizeof out ? static_cast<size_t>(prefix) : 0;
    // Our own formats hold no control characters; outside text (a variable's value, a host
    // path) that does must not start a line of its own. The line's CR LF always fits after it.
    at += EscapeControlCharacters(out + at, sizeof out - at - 2, message);
    out[at++] = '\r';
    out[at++] = '\n';
    out[at] = '\0';
    return at;
}

bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow)
{
    return sizeHigh != 0 || sizeLow > 1048576UL;
}
