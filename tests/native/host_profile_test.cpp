/*
 * Checks the host table through its lookup functions: first the shape of each row, then resume
 * points, one call's bytes and the read-only range test.
 */
#include "patch/host_profile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(HostProfile, EveryRowIsInItsPlaceAndInsideTheExecutable)
{
    std::set<std::string> names;
    for (int i = 0; i < HOST_ROW_COUNT; ++i) {
        const HostProfileRow &row = HostProfileEntry(static_cast<HostRow>(i));
        // A row's position must equal its enum value, because lookup is by HostRow; a row out of
        // order would hand back another site's address.
        EXPECT_EQ(row.row, i) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_GE(row.address, 0x401000u) << row.name;
        // Address plus length is one past the last byte, so equality with the limit is allowed.
        EXPECT_LE(row.address + row.length, 0x134A000u) << row.name;
        if (row.expect == HostExpect::CodeBytes) {
            EXPECT_NE(row.bytes, nullptr) << row.name;
        }
    }
}

TEST(HostProfile, InlineSitesResumeAfterTheirDisplacedBytes)
{
    const HostProfileRow &setProgress = HostProfileEntry(SITE_SET_PROGRESS);
    EXPECT_EQ(setProgress.length, 9u);
    EXPECT_EQ(setProgress.resume, setProgress.address + 9);
    const HostProfileRow &loading = HostProfileEntry(SITE_LOADING_SCREEN_BUILDER);
    EXPECT_EQ(loading.resume, loading.address + 5);
}

TEST(HostProfile, ReasonsCallDisplacementReachesTheReasonsFunction)
{
    const HostProfileRow &call = HostProfileEntry(SITE_REASONS_CALL);
    // The operand is little-endian; the top byte is cast first so that shifting it by 24 cannot
    // reach an int's sign bit.
    uint32_t displacement = call.bytes[1] | call.bytes[2] << 8 | call.bytes[3] << 16 | uint32_t(call.bytes[4]) << 24;
    EXPECT_EQ(call.bytes[0], 0xE8);
    // E8 counts from the end of its own five bytes, hence address + 5.
    EXPECT_EQ(call.address + 5 + displacement, HostAddress(HOST_REASONS));
}

TEST(HostProfile, ReadOnlyDataRangeEdges)
{
    EXPECT_FALSE(InHostReadOnlyData(0xF86FFF));
    EXPECT_TRUE(InHostReadOnlyData(0xF87000));
    EXPECT_TRUE(InHostReadOnlyData(0x124EFFF));
    EXPECT_FALSE(InHostReadOnlyData(0x124F000));
    EXPECT_FALSE(InHostReadOnlyData(0));
}
