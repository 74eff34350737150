#include "core/record_address.h"

#include <gtest/gtest.h>

// The value is read as Quellin.dll's C run time reads it, where unsigned long has 32 bits.
TEST(RecordAddress, HexadecimalAsThe32BitConversionReadsIt)
{
    const struct {
        const char *text;
        uint32_t address;
    } cases[] = {
        {"007B3E20", 0x007B3E20},    {"  0x7b3e20 and more", 0x007B3E20},
        {"FFFFFFFF", 0xFFFFFFFF},    {"1000000FF", 0xFFFFFFFF},  // too large: saturated, not cut to 0xFF
        {"-1", 0xFFFFFFFF},          {"-10", 0xFFFFFFF0},        {"-100000000", 1},  // saturated, then negated
        {"-FFFFFFFFFFFFFFFFFF", 1},
        {"zz", 0},                   {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordAddressFromText(c.text), c.address) << c.text;
}
