#pragma once
#include <cstddef>
#include <cstdint>

// The file quellin-check is given, mapped read-only: the check reads only the pages its
// headers, sections and rows point to, so a file of any size costs no more memory than
// those pages. What cannot be mapped (no file, a folder, a device, an address space too
// small for it) comes back with the reason in words.

#ifdef _WIN32
using CheckPathChar = wchar_t;
#else
using CheckPathChar = char;
#endif

struct CheckFile {
    const uint8_t *data;  // null for an empty file
    size_t size;
    void *mapping;        // what CloseCheckFile releases
};

constexpr size_t kCheckReasonChars = 256;

// False with `reason` filled ("no such file", "is a folder", the system's text) when the
// file cannot be read whole.
bool OpenCheckFile(const CheckPathChar *path, CheckFile *file, char (&reason)[kCheckReasonChars]);
void CloseCheckFile(CheckFile *file);
