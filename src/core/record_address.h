#pragma once
#include <cstdint>

// The address that the core variable's value names: hexadecimal as the C run time's strtoul
// reads it where unsigned long has 32 bits (blanks, a sign and 0x allowed, stops at the first
// other character), a value too large for 32 bits giving 0xFFFFFFFF, on every platform.
uint32_t RecordAddressFromText(const char *text);
