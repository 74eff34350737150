#pragma once
#include <cstdint>

// The C library's wcstoul(text, nullptr, 16) of a 32-bit Windows process, on any platform:
// leading white space, an optional sign and "0x", stops at the first non-digit, 0 without a
// digit; a number that does not fit 32 bits gives 0xFFFFFFFF, which a minus sign then negates
// (msvcrt saturates first, so "-1FFFFFFFF" gives 1). Both ini files' colours are read by it.
uint32_t ParseHex32(const wchar_t *text);
