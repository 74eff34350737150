#include "core/record_address.h"

#include <cctype>
#include <cstdlib>

uint32_t RecordAddressFromText(const char *text)
{
    // 64 bits take every value that 32 bits hold; beyond them the 32-bit conversion saturates.
    unsigned long long value = std::strtoull(text, nullptr, 16);
    const char *sign = text;
    while (std::isspace(static_cast<unsigned char>(*sign)))
        ++sign;
    unsigned long long magnitude = *sign == '-' ? 0ull - value : value;
    return magnitude > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}
