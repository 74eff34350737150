#pragma once
#include <cstdint>

// The address that the core variable's value names: hexadecimal as the DLL's C run time
// (msvcrt, 32-bit unsigned long) reads it with strtoul, on every platform: leading blanks, a
// sign and 0x allowed, stops at the first other character; a number beyond 32 bits gives
// 0xFFFFFFFF, negated like any negative number ("-100000000" gives 1).
uint32_t RecordAddressFromText(const char *text);
