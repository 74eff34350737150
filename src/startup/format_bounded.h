#pragma once
#include <cstdarg>
#include <cstddef>

// snprintf semantics on every platform: the text is cut to the buffer and always
// terminated (when size > 0); the result is the length the whole text would have had.
int FormatBounded(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(gnu_printf, 3, 4)));
int FormatBoundedV(char *buffer, size_t size, const char *format, va_list args);

// Copies at most size - 1 wide characters and always terminates (when size > 0).
void CopyWideBounded(wchar_t *buffer, size_t size, const wchar_t *text);
// Appends text to the wide string in buffer, cutting at the buffer's end.
void AppendWideBounded(wchar_t *buffer, size_t size, const wchar_t *text);
