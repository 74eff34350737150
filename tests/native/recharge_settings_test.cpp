#include "recharge/recharge_settings.h"

#include <gtest/gtest.h>

TEST(RechargeSettings, DigitSizeIsClampedTo12To40)
{
    EXPECT_EQ(ClampDigitSize(5), 12);
    EXPECT_EQ(ClampDigitSize(12), 12);
    EXPECT_EQ(ClampDigitSize(26), 26);
    EXPECT_EQ(ClampDigitSize(40), 40);
    EXPECT_EQ(ClampDigitSize(99), 40);
    EXPECT_EQ(ClampDigitSize(-3), 12);
}

TEST(RechargeSettings, ColorIsHexadecimalMaskedTo24Bits)
{
    EXPECT_EQ(ParseColor(L"FFFFFF"), 0xFFFFFFu);
    EXPECT_EQ(ParseColor(L"ff8000"), 0xFF8000u);
    EXPECT_EQ(ParseColor(L"1FF8000"), 0xFF8000u);
    EXPECT_EQ(ParseColor(L"zz"), 0u);
    EXPECT_EQ(ParseColor(L"  0x00ff00"), 0x00FF00u);
    EXPECT_EQ(ParseColor(L"12g4"), 0x12u);
    EXPECT_EQ(ParseColor(L""), 0u);
}
