#pragma once
#include <cstdint>

// Hexadecimal as Quellin.dll's C run time (msvcrt) reads it with strtoul or wcstoul, where
// unsigned long has 32 bits: blanks, a sign and 0x skipped, a number beyond 32 bits giving
// ULONG_MAX, and a minus sign negating the result after that. Written out here as the
// reference the portable conversions must agree with. Blanks are the ASCII ones only: which
// other characters msvcrt takes for blanks is its own (see LeadsWithAscii).
template <typename Char> bool IsAsciiBlank(Char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <typename Char> uint32_t HexAs32BitStrtoul(const Char *text)
{
    while (IsAsciiBlank(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    auto digit = [](Char c) -> int {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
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
    uint32_t number = overflow ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    return negative ? 0u - number : number;
}

// Whether the first character after the ASCII blanks is ASCII: only then does the reference
// above say what msvcrt reads.
template <typename Char> bool LeadsWithAscii(const Char *text)
{
    while (IsAsciiBlank(*text))
        ++text;
    return static_cast<uint32_t>(*text) < 0x80;
}
