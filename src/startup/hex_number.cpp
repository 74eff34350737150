/*
 * Parses wide text as a 32-bit hexadecimal number: white space, a sign and a 0x prefix are passed
 * over, then digits are taken up to the first other character. Text without digits gives 0.
 */
#include "startup/hex_number.h"

namespace {

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

uint32_t ParseHex32(const wchar_t *text)
{
    while (*text == L' ' || (*text >= L'\t' && *text <= L'\r'))
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        text += 2;
    uint32_t value = 0;
    bool overflow = false;
    for (int digit; (digit = HexDigit(*text)) >= 0; ++text) {
        // Tested before the shift, which would push out the top four bits: FFFFFFFF fits, and one
        // more digit overflows.
        overflow = overflow || value > 0x0FFFFFFFu;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    if (overflow)
        value = 0xFFFFFFFFu;
    // A minus wraps modulo 2^32, so -1 gives 0xFFFFFFFF.
    return negative ? 0u - value : value;
}
