// An ini section as the system's wide ini functions show it, for the settings parsers: a
// missing key gives the caller's default, a key present without a value gives "" as text and
// the default as a number. Every key asked for is noted, in order.
#pragma once

#include <cstdint>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "startup/settings_ini.h"

struct FakeIni {
    std::map<std::wstring, std::wstring> keys;
    std::vector<std::wstring> asked;

    static int32_t ReadInt(void *context, const wchar_t *key, int32_t fallback)
    {
        auto &ini = *static_cast<FakeIni *>(context);
        ini.asked.push_back(key);
        auto found = ini.keys.find(key);
        if (found == ini.keys.end() || found->second.empty())
            return fallback;
        return static_cast<int32_t>(std::wcstol(found->second.c_str(), nullptr, 10));
    }

    static void ReadText(void *context, const wchar_t *key, const wchar_t *fallback, wchar_t *out, unsigned chars)
    {
        auto &ini = *static_cast<FakeIni *>(context);
        ini.asked.push_back(key);
        auto found = ini.keys.find(key);
        std::wstring text = found == ini.keys.end() ? fallback : found->second;
        std::wcsncpy(out, text.c_str(), chars - 1);
        out[chars - 1] = L'\0';
    }

    SettingsIni Reader() { return SettingsIni{ReadInt, ReadText, this}; }

    // The keys of an ini text as the game's ini functions read a file: a value is the whole rest
    // of its line, a comment written after it included (trailing blanks cut), and only lines
    // that start with ';' are comments.
    static FakeIni FromText(const std::string &text)
    {
        FakeIni ini;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            size_t equals = line.find('=');
            if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos)
                continue;
            std::string value = line.substr(equals + 1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
                value.pop_back();
            ini.keys[std::wstring(line.begin(), line.begin() + equals)] = std::wstring(value.begin(), value.end());
        }
        return ini;
    }
};
