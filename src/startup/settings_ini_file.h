#pragma once
#include "startup/settings_ini.h"

// A section of an ini file on disk, read with the system's wide-character ini functions.
struct IniFileSection {
    const wchar_t *section;
    const wchar_t *path;  // empty: there is no file, every key gives its fallback
};

// The reader of `at`, which must outlive its use.
SettingsIni IniFileSectionReader(IniFileSection *at);
