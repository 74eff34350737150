#include "startup/settings_ini_file.h"

#include <windows.h>

namespace {

// An empty path must not send the system looking for the file in its own folder.
int32_t ReadInt(void *context, const wchar_t *key, int32_t fallback)
{
    const auto *at = static_cast<const IniFileSection *>(context);
    if (at->path[0] == L'\0')
        return fallback;
    return static_cast<int32_t>(GetPrivateProfileIntW(at->section, key, fallback, at->path));
}

void ReadText(void *context, const wchar_t *key, const wchar_t *fallback, wchar_t *out, unsigned chars)
{
    const auto *at = static_cast<const IniFileSection *>(context);
    if (at->path[0] == L'\0') {
        NoSettingsFile().readText(nullptr, key, fallback, out, chars);
        return;
    }
    GetPrivateProfileStringW(at->section, key, fallback, out, chars, at->path);
}

} // namespace

SettingsIni IniFileSectionReader(IniFileSection *at)
{
    return SettingsIni{ReadInt, ReadText, at};
}
