/*
 * Checks how the digit size is clamped and how a color text becomes a 24-bit value, through direct
 * calls that share no state.
 */
#include "recharge/recharge_settings.h"

#include <gtest/gtest.h>

#include <string>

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
    // Seven digits still fit 32 bits: 0x1FF8000 loses only its top bit to the mask.
    EXPECT_EQ(ParseColor(L"1FF8000"), 0xFF8000u);
    EXPECT_EQ(ParseColor(L"zz"), 0u);
    EXPECT_EQ(ParseColor(L"  0x00ff00"), 0x00FF00u);
    // Reading stops at the first character that is no hexadecimal digit, keeping the 12 before it.
    EXPECT_EQ(ParseColor(L"12g4"), 0x12u);
    EXPECT_EQ(ParseColor(L""), 0u);
}

// Read at 32 bits on every platform, as the add-on reads it: past eight digits the value
// saturates, it does not keep its low digits.
TEST(RechargeSettings, ColorIsReadAt32Bits)
{
    // Saturation comes before the mask: 1000000FF becomes FFFFFFFF, then FFFFFF, not 0000FF. A
    // minus negates within 32 bits, so -FFFFFFFF gives 1, and -100000000 saturates first and gives
    // 1 too.
    const struct {
        const wchar_t *text;
        uint32_t color;
    } cases[] = {
        {L"1000000FF", 0xFFFFFFu},         {L"FFFFFFFF", 0xFFFFFFu},          {L"0FFFFFFFF", 0xFFFFFFu},
        {L"FFFFFFFFFFFFFFFFFFFF", 0xFFFFFFu}, {L"12345678", 0x345678u},       {L"-1", 0xFFFFFFu},
        {L"-FFFFFFFF", 0x000001u},          {L"-100000000", 0x000001u},        {L"+ff", 0xFFu},
        {L"0x", 0u},                        {L"\t0X1000000FF", 0xFFFFFFu},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseColor(c.text), c.color) << "Color=" << testing::PrintToString(std::wstring(c.text));
}
