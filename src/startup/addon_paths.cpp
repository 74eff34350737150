/*
 * Turns a library's full name into its directory and joins file names to it, within buffers of
 * kPathChars.
 */
#include "startup/addon_paths.h"

#include "startup/format_bounded.h"

void CutToDirectory(wchar_t *path)
{
    // The cut keeps the last backslash, so JoinPath adds none: C:\Mods\a.dll becomes C:\Mods\.
    wchar_t *afterLast = path;
    for (wchar_t *at = path; *at != L'\0'; ++at) {
        if (*at == L'\\')
            afterLast = at + 1;
    }
    *afterLast = L'\0';
}

bool TakeLibraryDirectory(wchar_t *path, size_t length)
{
    // At kPathChars the terminator written below would land past the buffer's end.
    if (length >= kPathChars) {
        path[0] = L'\0';
        return false;
    }
    path[length] = L'\0';
    CutToDirectory(path);
    return true;
}

void JoinPath(wchar_t *out, const wchar_t *directory, const wchar_t *name)
{
    if (!directory) {
        out[0] = L'\0';
        return;
    }
    CopyWideBounded(out, kPathChars, directory);
    AppendWideBounded(out, kPathChars, name);
}
