/*
 * Parses in 64 bits, then narrows to the 32-bit result; the sign is found separately because
 * strtoull returns negative input already negated.
 */
#include "core/record_address.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

uint32_t RecordAddressFromText(const char *text)
{
    // 64 bits hold every number of 32 bits and tell one beyond them.
    errno = 0;
    unsigned long long value = std::strtoull(text, nullptr, 16);
    bool beyond = errno == ERANGE;
    const char *sign = text;
    while (std::isspace(static_cast<unsigned char>(*sign)))
        ++sign;
    bool negative = *sign == '-';
    // Undoes the negation for the range test: "-10" has magnitude 0x10 and returns 0xFFFFFFF0.
    unsigned long long magnitude = negative ? 0ull - value : value;
    if (beyond || magnitude > 0xFFFFFFFFull)
        return negative ? 1u : 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}
