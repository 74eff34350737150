#pragma once
#include <cstddef>

// The system's path limit, terminator included.
constexpr size_t kPathChars = 260;

// Cuts a library's full path right after its last backslash; no backslash gives "".
void CutToDirectory(wchar_t *path);
// The directory of the library whose file name GetModuleFileNameW gave as `length`
// characters in `path` (kPathChars of them). A name that fills the whole buffer was cut,
// perhaps inside a folder's name: false and "", the library has no directory it can use.
bool TakeLibraryDirectory(wchar_t *path, size_t length);
// Directory followed by name, cut to kPathChars and terminated. No directory at all (null)
// gives "": no file.
void JoinPath(wchar_t *out, const wchar_t *directory, const wchar_t *name);
