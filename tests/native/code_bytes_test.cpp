/*
 * Checks the x86 bytes written to divert code: a five-byte jump, a trampoline that repeats
 * displaced bytes before jumping back, and the eight-byte window a jump is placed in.
 */
#include "patch/code_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CodeBytes, JumpDisplacementIsFromTheNextInstruction)
{
    uint8_t jump[5];
    EncodeJump(jump, 0x688620, 0x10001000);
    uint32_t displacement;
    std::memcpy(&displacement, jump + 1, 4);
    EXPECT_EQ(jump[0], 0xE9);
    // The processor adds the displacement to the address after the jump, 0x688620 + 5 = 0x688625.
    // For the backward jump below, the unsigned sum wraps round at 2^32 and still lands on the
    // target.
    EXPECT_EQ(0x688625u + displacement, 0x10001000u);
    EncodeJump(jump, 0x10001000, 0x688620);  // backwards
    std::memcpy(&displacement, jump + 1, 4);
    EXPECT_EQ(0x10001005u + displacement, 0x688620u);
}

TEST(CodeBytes, TrampolineRunsTheDisplacedBytesThenJumpsBack)
{
    const uint8_t displaced[] = {0x51, 0xF3, 0x0F, 0x10, 0x05, 0x98, 0xDF, 0x07, 0x01};
    uint8_t out[64];
    // Nine displaced bytes and a five-byte jump make 14, so the jump ends at 0x2000000E. With a
    // 13-byte buffer the result is 0.
    ASSERT_EQ(BuildTrampoline(out, sizeof out, 0x20000000, displaced, 9, 0x688629), 14u);
    EXPECT_EQ(std::memcmp(out, displaced, 9), 0);
    EXPECT_EQ(out[9], 0xE9);
    uint32_t displacement;
    std::memcpy(&displacement, out + 10, 4);
    EXPECT_EQ(0x2000000Eu + displacement, 0x688629u);
    EXPECT_EQ(BuildTrampoline(out, 13, 0x20000000, displaced, 9, 0x688629), 0u) << "too small";

    // Nothing displaced, from no source at all: only the jump (the sanitizer watches the copy).
    ASSERT_EQ(BuildTrampoline(out, sizeof out, 0x20000000, nullptr, 0, 0x688629), 5u);
    EXPECT_EQ(out[0], 0xE9);
    std::memcpy(&displacement, out + 1, 4);
    EXPECT_EQ(0x20000005u + displacement, 0x688629u);
}

TEST(CodeBytes, JumpWindowHoldsTheFirstFiveBytes)
{
    uint32_t window;
    EXPECT_TRUE(JumpWindowAddress(0x688620, &window));
    EXPECT_EQ(window, 0x688620u);
    // Windows start at multiples of eight: 0x4A08F3 is offset 3 in its window, and five bytes from
    // there fill offsets 3 to 7 exactly.
    EXPECT_TRUE(JumpWindowAddress(0x4A08F3, &window));
    EXPECT_EQ(window, 0x4A08F0u);
    EXPECT_FALSE(JumpWindowAddress(0x4A08F4, &window)) << "five bytes from offset 4 cross the window";
}

TEST(CodeBytes, WindowKeepsItsOtherBytes)
{
    // 0x4A08F0: 55 89 E5 | B8 71 69 EF 00 -> 55 89 E5 | E9 rel32
    const uint8_t before[8] = {0x55, 0x89, 0xE5, 0xB8, 0x71, 0x69, 0xEF, 0x00};
    uint64_t window;
    std::memcpy(&window, before, 8);
    // The jump starts at offset 3, so the first three bytes must survive and the displacement
    // counts from 0x4A08F8.
    uint64_t after = WindowWithJump(window, 0x4A08F0, 0x4A08F3, 0x10002000);
    uint8_t bytes[8];
    std::memcpy(bytes, &after, 8);
    EXPECT_EQ(std::memcmp(bytes, before, 3), 0);
    EXPECT_EQ(bytes[3], 0xE9);
    uint32_t displacement;
    std::memcpy(&displacement, bytes + 4, 4);
    EXPECT_EQ(0x4A08F8u + displacement, 0x10002000u);
}
