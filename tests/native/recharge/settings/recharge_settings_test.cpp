/*
 * Checks how text from a settings file becomes a bounded settings record, and how that record is
 * handed from one thread to others. The single-value helpers for size and colour are tried first,
 * then the parser that reads a whole record through a reader given by a fake file. The parser
 * tests compare complete records against one set of defaults, so a key that disturbs another key's
 * field is caught as well as a wrong value. The last test publishes two records in turn while two
 * threads read, and counts the reads that match neither.
 */
#include "recharge/settings/recharge_settings.h"
#include "recharge/settings/settings_in_force.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fake_ini.h"

TEST(RechargeSettings, DigitSizeIsClampedTo12To40)
{
    EXPECT_EQ(ClampDigitSize(5), 12);
    EXPECT_EQ(ClampDigitSize(12), 12);
    EXPECT_EQ(ClampDigitSize(26), 26);
    EXPECT_EQ(ClampDigitSize(40), 40);
    EXPECT_EQ(ClampDigitSize(99), 40);
    EXPECT_EQ(ClampDigitSize(-3), 12);
}

// The number ends at the first character that is no hexadecimal digit, so "12g4" gives 0x12 and
// "zz" gives 0. Leading blanks and a 0x prefix are accepted. The mask drops what lies above 24
// bits: 1FF8000 becomes FF8000.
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

// Read at 32 bits on every platform, as the add-on reads it: past eight digits the value
// saturates, it does not keep its low digits.
TEST(RechargeSettings, ColorIsReadAt32Bits)
{
    // 1000000FF is too large for 32 bits, so it saturates to FFFFFFFF and the mask leaves FFFFFF;
    // keeping the low digits would have given 0000FF. A minus sign negates within 32 bits: -1 is
    // FFFFFFFF before the mask, and -FFFFFFFF is 1. -100000000 saturates first and is then
    // negated, which also gives 1.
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

namespace {

RechargeSettings Read(FakeIni &ini)
{
    RechargeSettings settings;
    // Filled with a pattern first, so that a field the parser fails to write differs from its
    // default instead of passing as a lucky zero.
    std::memset(&settings, 0xA5, sizeof settings);
    ParseRechargeSettings(ini.Reader(), settings);
    return settings;
}

// Compares raw bytes, which works while the record is made of 32-bit fields with no padding
// between them. Padding bytes could differ between two records whose fields are all equal.
bool Same(const RechargeSettings &a, const RechargeSettings &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The values go by position, in the order the keys are read. A field added or moved in the record
// needs the same change here and in the two records of the threaded test.
constexpr RechargeSettings kDefaults = {1, 26, 0xFFFFFF, 0, 0, 0xFF3030, 0, 0, 0};

} // namespace

// Every key in its order, each read once; a file without them gives every default.
TEST(RechargeSettingsFile, KeysInOrderWithTheirDefaults)
{
    FakeIni ini;
    EXPECT_TRUE(Same(Read(ini), kDefaults));
    const std::vector<std::wstring> order = {L"Enabled", L"DigitSize", L"Color", L"Trace",
                                             L"SoonSeconds", L"SoonColor", L"MinSeconds", L"TenthsSeconds",
                                             L"SoonSize"};
    EXPECT_EQ(ini.asked, order);
    RechargeSettings none;
    ParseRechargeSettings(NoSettingsFile(), none);
    EXPECT_TRUE(Same(none, kDefaults)) << "no file at all";
}

// Each key as the file may hold it: bounds, colours as Color reads them, a key without a value.
TEST(RechargeSettingsFile, EachKeyReadAndBounded)
{
    // One of the two member pointers is set in each case and the other is null, which tells the
    // loop which field to read. An empty value is treated differently by kind: DigitSize falls
    // back to its default 26, while a colour becomes 0, not its default. SoonSize keeps 0 as it
    // is, but other values are brought into 12 to 40, so -4 gives 12.
    struct Case {
        const wchar_t *key, *value;
        int32_t RechargeSettings::*integer;
        uint32_t RechargeSettings::*color;
        uint32_t want;
    } cases[] = {
        {L"Enabled", L"0", &RechargeSettings::enabled, nullptr, 0},
        {L"Enabled", L"7", &RechargeSettings::enabled, nullptr, 7},
        {L"DigitSize", L"5", &RechargeSettings::digitSize, nullptr, 12},
        {L"DigitSize", L"99", &RechargeSettings::digitSize, nullptr, 40},
        {L"DigitSize", L"", &RechargeSettings::digitSize, nullptr, 26},
        {L"Trace", L"1", &RechargeSettings::trace, nullptr, 1},
        {L"SoonSeconds", L"5", &RechargeSettings::soonSeconds, nullptr, 5},
        {L"SoonSeconds", L"60", &RechargeSettings::soonSeconds, nullptr, 60},
        {L"SoonSeconds", L"61", &RechargeSettings::soonSeconds, nullptr, 60},
        {L"SoonSeconds", L"-3", &RechargeSettings::soonSeconds, nullptr, 0},
        {L"SoonSeconds", L"2147483647", &RechargeSettings::soonSeconds, nullptr, 60},
        {L"MinSeconds", L"10", &RechargeSettings::minSeconds, nullptr, 10},
        {L"MinSeconds", L"0", &RechargeSettings::minSeconds, nullptr, 0},
        {L"MinSeconds", L"1000", &RechargeSettings::minSeconds, nullptr, 60},
        {L"MinSeconds", L"-2147483647", &RechargeSettings::minSeconds, nullptr, 0},
        {L"TenthsSeconds", L"3", &RechargeSettings::tenthsSeconds, nullptr, 3},
        {L"TenthsSeconds", L"10", &RechargeSettings::tenthsSeconds, nullptr, 10},
        {L"TenthsSeconds", L"11", &RechargeSettings::tenthsSeconds, nullptr, 10},
        {L"TenthsSeconds", L"-1", &RechargeSettings::tenthsSeconds, nullptr, 0},
        {L"TenthsSeconds", L"", &RechargeSettings::tenthsSeconds, nullptr, 0},
        {L"SoonSize", L"36", &RechargeSettings::soonSize, nullptr, 36},
        {L"SoonSize", L"0", &RechargeSettings::soonSize, nullptr, 0},
        {L"SoonSize", L"5", &RechargeSettings::soonSize, nullptr, 12},
        {L"SoonSize", L"99", &RechargeSettings::soonSize, nullptr, 40},
        {L"SoonSize", L"-4", &RechargeSettings::soonSize, nullptr, 12},
        {L"SoonSize", L"", &RechargeSettings::soonSize, nullptr, 0},
        {L"Color", L"ff8000", nullptr, &RechargeSettings::color, 0xFF8000},
        {L"Color", L"", nullptr, &RechargeSettings::color, 0},
        {L"SoonColor", L"00ff00", nullptr, &RechargeSettings::soonColor, 0x00FF00},
        {L"SoonColor", L"1FF8000", nullptr, &RechargeSettings::soonColor, 0xFF8000},
        {L"SoonColor", L"0x3030ff", nullptr, &RechargeSettings::soonColor, 0x3030FF},
        {L"SoonColor", L"FFFFFFFFFF", nullptr, &RechargeSettings::soonColor, 0xFFFFFF},
        {L"SoonColor", L"zz", nullptr, &RechargeSettings::soonColor, 0},
        {L"SoonColor", L"", nullptr, &RechargeSettings::soonColor, 0},
    };
    for (const Case &c : cases) {
        FakeIni ini;
        ini.keys[c.key] = c.value;
        RechargeSettings read = Read(ini);
        uint32_t got = c.integer ? static_cast<uint32_t>(read.*c.integer) : read.*c.color;
        EXPECT_EQ(got, c.want) << testing::PrintToString(std::wstring(c.key)) << "="
                               << testing::PrintToString(std::wstring(c.value));
        // The key under test is put back to its default in a copy; if the copy then equals the
        // defaults, no other field was touched.
        RechargeSettings others = read;
        if (c.integer)
            others.*c.integer = kDefaults.*c.integer;
        else
            others.*c.color = kDefaults.*c.color;
        EXPECT_TRUE(Same(others, kDefaults)) << "only that key changed";
    }
}

// The values in force, read by other threads while the HUD thread puts edited ones in force as
// fast as it can: every read is one whole record, never part of one and part of the next.
TEST(RechargeSettingsInForce, EveryReadIsOneWholeRecord)
{
    // The two records differ in every field, so a read that mixes fields of both equals neither
    // and is counted as mixed.
    const RechargeSettings a = {1, 26, 0xFFFFFF, 0, 0, 0xFF3030, 0, 0, 0};
    const RechargeSettings b = {0, 40, 0x123456, 1, 60, 0x00FF00, 60, 10, 40};
    // Put in force before the threads start, so that even the earliest read finds one of the two
    // records.
    PublishRechargeSettings(a);
    EXPECT_TRUE(Same(RechargeSettingsInForce(), a));
    std::atomic<bool> stop{false};
    // Plain tallies that order nothing between the threads, hence the relaxed operations; the
    // totals are read after the joins.
    std::atomic<long> reads{0}, mixed{0}, seenB{0};
    std::thread writer([&] {
        for (long n = 0; !stop.load(std::memory_order_relaxed); ++n)
            PublishRechargeSettings(n % 2 ? a : b);
    });
    auto read = [&] {
        while (!stop.load(std::memory_order_relaxed)) {
            RechargeSettings got = RechargeSettingsInForce();
            reads.fetch_add(1, std::memory_order_relaxed);
            if (Same(got, b))
                seenB.fetch_add(1, std::memory_order_relaxed);
            else if (!Same(got, a))
                mixed.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread first(read), second(read);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The threads hold references to the locals of this test, so all three must be joined before
    // it returns, and before the counts are final.
    stop = true;
    writer.join();
    first.join();
    second.join();
    EXPECT_EQ(mixed.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_GT(seenB.load(), 0) << "the writer's records seen";
    // With no mixed reads, whatever was not b was a. Both records must turn up, or the run would
    // have shown nothing about reading during a change.
    EXPECT_GT(reads.load() - seenB.load(), 0);
    // Leaves the record with the default values in force, whichever one the writer published last.
    PublishRechargeSettings(a);
}
