#pragma once
#include "fuzz_input.h"
#include "startup/settings_ini.h"

// A settings section made of a fuzzer's input: each key read is missing (its fallback), any
// integer or any text.
inline int32_t FuzzedInt(void *context, const wchar_t *, int32_t fallback)
{
    auto &in = *static_cast<FuzzInput *>(context);
    return in.Byte() & 1 ? static_cast<int32_t>(in.Word()) : fallback;
}

inline void FuzzedText(void *context, const wchar_t *, const wchar_t *fallback, wchar_t *out, unsigned chars)
{
    auto &in = *static_cast<FuzzInput *>(context);
    if (chars == 0)
        return;
    if (in.Byte() & 1) {
        in.WideText(out, chars);
        return;
    }
    NoSettingsFile().readText(nullptr, nullptr, fallback, out, chars);
}

inline SettingsIni FuzzedIni(FuzzInput &in)
{
    return SettingsIni{FuzzedInt, FuzzedText, &in};
}
