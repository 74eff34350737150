#pragma once
#include <cstdint>

// One section of an ini file as a settings parser reads it, so that the parsing runs without
// Windows in tests and both ini files go through their parser the same way.
struct SettingsIni {
    // The key's leading number taken as signed 32-bit, or `fallback` when the key or file is missing.
    int32_t (*readInt)(void *context, const wchar_t *key, int32_t fallback);
    // The key's text into `out` (cut to `chars`), `fallback` when the key or file is missing;
    // a key present without a value gives "".
    void (*readText)(void *context, const wchar_t *key, const wchar_t *fallback, wchar_t *out, unsigned chars);
    void *context;
};

// No file at all: every key gives its fallback.
SettingsIni NoSettingsFile();
