#pragma once
#include <cstddef>

// The system's path limit, terminator included.
constexpr size_t kPathChars = 260;

// Cuts a library's full path right after its last backslash; no backslash gives "".
void CutToDirectory(wchar_t *path);
// Directory followed by name, cut to kPathChars and terminated.
void JoinPath(wchar_t *out, const wchar_t *directory, const wchar_t *name);
