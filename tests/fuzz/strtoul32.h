#pragma once
#include <cctype>
#include <cstdint>
#include <cwctype>

// Hexadecimal as Quellin.dll's C run time reads it with strtoul or wcstoul, where unsigned
// long has 32 bits: blanks, a sign and 0x skipped, an out-of-range value giving ULONG_MAX.
// Written out here as the reference the portable conversions must agree with.
template <typename Char> uint32_t HexAs32BitStrtoul(const Char *text)
{
    auto blank = [](Char c) {
        return sizeof(Char) == 1 ? std::isspace(static_cast<unsigned char>(c)) != 0 : std::iswspace(static_cast<wint_t>(c)) != 0;
    };
    while (blank(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    auto digit = [](Char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && digit(text[2]) >= 0)
        text += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (; digit(*text) >= 0; ++text) {
        value = value * 16 + static_cast<uint64_t>(digit(*text));
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    return negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}
