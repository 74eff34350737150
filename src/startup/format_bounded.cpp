#include "startup/format_bounded.h"

#include <cstdio>

int FormatBoundedV(char *buffer, size_t size, const char *format, va_list args)
{
    // With __USE_MINGW_ANSI_STDIO this is the C99 formatter on Windows too, not msvcrt's
    // _vsnprintf, which neither terminates a cut text nor returns the full length.
    int length = vsnprintf(buffer, size, format, args);
    if (length < 0 && size > 0)
        buffer[0] = '\0';
    return length;
}

int FormatBounded(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int length = FormatBoundedV(buffer, size, format, args);
    va_end(args);
    return length;
}

void CopyWideBounded(wchar_t *buffer, size_t size, const wchar_t *text)
{
    if (size == 0)
        return;
    buffer[0] = L'\0';
    AppendWideBounded(buffer, size, text);
}

void AppendWideBounded(wchar_t *buffer, size_t size, const wchar_t *text)
{
    if (size == 0)
        return;
    size_t at = 0;
    while (at < size - 1 && buffer[at] != L'\0')
        ++at;
    for (size_t i = 0; text && text[i] != L'\0' && at < size - 1; ++i)
        buffer[at++] = text[i];
    buffer[at] = L'\0';
}
