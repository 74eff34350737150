/*
 * Checks how a 16-byte movie value is filled and read back as a boolean, and how a slash path is
 * turned into a dotted one within given buffer sizes.
 */
#include "movie/movie_value.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MovieValue, TheFourKinds)
{
    MovieValue value;
    // The garbage fill exposes a setter that leaves old bytes behind: words 1 and 3 must come out
    // 0 although the boolean does not need them.
    std::memset(&value, 0xAB, sizeof value);
    SetBoolean(value, true);
    uint32_t words[4];
    std::memcpy(words, &value, 16);
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 1u) << "true is carried as 1";
    EXPECT_EQ(words[3], 0u);
    EXPECT_TRUE(IsTrue(value));
    SetBoolean(value, false);
    EXPECT_FALSE(IsTrue(value));

    SetNumber(value, 16711680.0);
    std::memcpy(words, &value, 16);
    EXPECT_EQ(words[0], 3u);
    EXPECT_EQ(value.payload.number, 16711680.0);
    EXPECT_FALSE(IsTrue(value));

    Clear(value);
    std::memcpy(words, &value, 16);
    // The OR is 0 only if each of the four words is 0.
    EXPECT_EQ(words[0] | words[1] | words[2] | words[3], 0u);
    EXPECT_FALSE(IsTrue(value)) << "None";
}

TEST(MovieValue, OnlyABooleanReadsTrue)
{
    MovieValue value;
    Clear(value);
    value.kind = kMovieNumber;
    value.payload.small.word = 1;
    EXPECT_FALSE(IsTrue(value));
    value.kind = kMovieBoolean;
    // Stored little-endian, 0x100 has the bytes 00 01 00 00. The word is not zero, yet the value
    // reads false because the first byte decides.
    value.payload.small.word = 0x100;  // first byte 0
    EXPECT_FALSE(IsTrue(value));
}

TEST(MoviePaths, SlashToRelativeDotForm)
{
    char out[64];
    // 48 bounds how far the source is searched for its NUL; the last argument bounds the output.
    ASSERT_TRUE(SlashToDotPath("/global_abilities/global_btn02", 48, out, sizeof out));
    EXPECT_STREQ(out, "global_abilities.global_btn02");
    ASSERT_TRUE(SlashToDotPath("/ability_btn07", 48, out, sizeof out));
    EXPECT_STREQ(out, "ability_btn07");
    EXPECT_FALSE(SlashToDotPath("ability_btn07", 48, out, sizeof out)) << "no leading slash";
    char unterminated[48];
    std::memset(unterminated, 'a', sizeof unterminated);
    unterminated[0] = '/';
    EXPECT_FALSE(SlashToDotPath(unterminated, 48, out, sizeof out)) << "no NUL within 48 bytes";
    char small[8];
    // Eight bytes hold seven characters and the NUL. The path is cut, and the call still returns
    // true.
    ASSERT_TRUE(SlashToDotPath("/global_abilities/global_btn02", 48, small, sizeof small));
    EXPECT_STREQ(small, "global_");
}
