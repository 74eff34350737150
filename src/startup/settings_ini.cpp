/*
 * Answers every settings key with the caller's own fallback and ignores the context, which is
 * therefore null.
 */
#include "startup/settings_ini.h"

namespace {

int32_t NoInt(void *, const wchar_t *, int32_t fallback)
{
    return fallback;
}

void NoText(void *, const wchar_t *, const wchar_t *fallback, wchar_t *out, unsigned chars)
{
    if (chars == 0)
        return;
    unsigned at = 0;
    // at + 1 keeps room for the terminator: chars of 4 takes at most 3 characters.
    for (; fallback[at] != L'\0' && at + 1 < chars; ++at)
        out[at] = fallback[at];
    out[at] = L'\0';
}

} // namespace

SettingsIni NoSettingsFile()
{
    return SettingsIni{NoInt, NoText, nullptr};
}
