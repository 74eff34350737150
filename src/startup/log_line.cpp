#include "startup/log_line.h"

#include "startup/format_bounded.h"

void WriteLogLine(FILE *file, LocalTimeOfDay time, const char *format, va_list args)
{
    char message[kLogMessageChars];
    FormatBoundedV(message, sizeof message, format, args);
    fprintf(file, "%02d:%02d:%02d ", time.hour, time.minute, time.second);
    // Our own formats hold no control characters; outside text (a variable's value, a host
    // path) that does must not start a line of its own.
    for (const char *at = message; *at != '\0'; ++at) {
        auto c = static_cast<unsigned char>(*at);
        if (c < 0x20 || c == 0x7F)
            fprintf(file, "\\x%02X", c);
        else
            fputc(c, file);
    }
    fputc('\n', file);
}

bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow)
{
    return sizeHigh != 0 || sizeLow > 1048576UL;
}
