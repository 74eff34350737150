/*
 * Checks how the keys of the clock's ini section become a ClockSettings: which defaults a place
 * brings, how numbers are bounded, and how colours and place words are read. A test puts keys into
 * a ClockIni, whose Read hands them to ParseClockSettings through FakeIni's callbacks, and
 * compares the fields that come back. Expected settings start from kTopDefaults, and With changes
 * the fields in which a place or a case differs. DefaultClockSettings, ParseHex32 and
 * PlaceFromText are also called directly, without an ini.
 */
#include "clock/clock_settings.h"
#include "startup/hex_number.h"

#include <gtest/gtest.h>

#include "fake_ini.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

// Orvane.ini as the game's ini functions show it.
struct ClockIni : FakeIni {
    // Each call adds the keys it asks for to asked and clears nothing, so a test that compares
    // their order reads once from a new ClockIni.
    ClockSettings Read(bool useConfiguredPlace = true)
    {
        ClockSettings settings;
        // With 0xA5 in every byte, a field the parser leaves unset holds garbage and fails the
        // comparison; a zeroed struct could pass for a default of 0.
        std::memset(&settings, 0xA5, sizeof settings);
        ParseClockSettings(Reader(), useConfiguredPlace, settings);
        return settings;
    }
};

// Initialised by position: a field added to or moved within ClockSettings shifts the meaning of
// these sixteen values, and the compiler need not complain.
constexpr ClockSettings kTopDefaults = {1, kPlaceTop, 18, 1, 0, 0xFFFFFFFFu, 1, 0, 100, 30, -7, 6, 0, 5, 85, 1};

// Compares field by field, so a failure names the field and the trace adds the case. A field
// missing from this list could go wrong unnoticed.
void ExpectSettings(const ClockSettings &got, const ClockSettings &want, const char *what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(got.enabled, want.enabled);
    EXPECT_EQ(got.place, want.place);
    EXPECT_EQ(got.fontSize, want.fontSize);
    EXPECT_EQ(got.shadow, want.shadow);
    EXPECT_EQ(got.onlineOnly, want.onlineOnly);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.plate, want.plate);
    EXPECT_EQ(got.gap, want.gap);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.offsetX, want.offsetX);
    EXPECT_EQ(got.offsetY, want.offsetY);
    EXPECT_EQ(got.raise, want.raise);
    EXPECT_EQ(got.textY, want.textY);
    EXPECT_EQ(got.plateAlpha, want.plateAlpha);
    EXPECT_EQ(got.topFallback, want.topFallback);
}

// The settings come in by value, so the base they are copied from stays as it was. A plain
// function pointer takes lambdas without captures, which is enough for the constants in the case
// tables.
ClockSettings With(ClockSettings settings, void (*change)(ClockSettings &))
{
    change(settings);
    return settings;
}

// Names just the fields in which the left place departs from the top one; a changed top default
// for any other field, shadow for example, is expected here too.
ClockSettings LeftDefaults()
{
    return With(kTopDefaults, [](ClockSettings &s) {
        s.place = kPlaceLeft;
        s.fontSize = 20;
        s.color = 0xFFCAF9FFu;
        s.gap = 6;
        s.width = 184;
        s.height = 48;
        s.offsetX = 0;
        s.offsetY = 0;
    });
}

// Also the base for the menu and minimap cases, and what is expected when the configured place is
// not used.
ClockSettings UnderDefaults()
{
    return With(kTopDefaults, [](ClockSettings &s) {
        s.place = kPlaceUnder;
        s.color = 0xFFCAF9FFu;
        s.offsetX = 0;
        s.offsetY = 0;
    });
}

} // namespace

TEST(ClockSettings, KeysAreAskedInTheirOrder)
{
    ClockIni ini;
    ini.Read();
    // Both read callbacks note their key, so comparing the whole list also catches a key that is
    // dropped or asked for twice.
    std::vector<std::wstring> order = {L"Enabled", L"Place",  L"FontSize", L"Shadow",  L"OnlineOnly", L"Color",
                                       L"Plate",   L"Gap",    L"Width",    L"Height",  L"OffsetX",    L"OffsetY",
                                       L"Raise",   L"TextY",  L"PlateAlpha", L"TopFallback"};
    EXPECT_EQ(ini.asked, order);
}

TEST(ClockSettings, FilesAndTheirValues)
{
    struct Case {
        const char *what;
        std::map<std::wstring, std::wstring> keys;
        // When false, the parser must behave as if the place were under, whatever Place says:
        // Place=left then gives under's font size of 18, not left's 20.
        bool useConfiguredPlace;
        ClockSettings want;
    };
    // The place decides the defaults of the keys that are absent, so it has to be known before
    // they are read: Place=left with Width=150 gives a width of 150, while the height that was not
    // given stays at left's 48.
    const Case cases[] = {
        {"no file: every default of the top place", {}, true, kTopDefaults},
        {"only the place left: the left defaults", {{L"Place", L"left"}}, true, LeftDefaults()},
        {"LEFT in capitals", {{L"Place", L"LEFT"}}, true, LeftDefaults()},
        {"an empty place is top", {{L"Place", L""}}, true, kTopDefaults},
        {"an unknown word is top", {{L"Place", L"bottom"}}, true, kTopDefaults},
        {"under", {{L"Place", L"Under"}}, true, UnderDefaults()},
        {"menu", {{L"Place", L"menu"}}, true, With(UnderDefaults(), [](ClockSettings &s) { s.place = kPlaceMenu; })},
        {"minimap: white, no top offsets",
         {{L"Place", L"minimap"}},
         true,
         With(UnderDefaults(), [](ClockSettings &s) {
             s.place = kPlaceMinimap;
             s.color = 0xFFFFFFFFu;
         })},
        {"the fallback's read: under with under's defaults, other keys kept",
         {{L"Place", L"left"}, {L"Shadow", L"0"}, {L"Raise", L"4"}},
         false,
         With(UnderDefaults(), [](ClockSettings &s) {
             s.shadow = 0;
             s.raise = 4;
         })},
        {"given values win over the place's defaults",
         {{L"Place", L"left"}, {L"FontSize", L"24"}, {L"Gap", L"-3"}, {L"Width", L"150"}, {L"OffsetY", L"-12"}},
         true,
         With(LeftDefaults(), [](ClockSettings &s) {
             s.fontSize = 24;
             s.gap = -3;
             s.width = 150;
             s.offsetY = -12;
         })},
    };
    for (const Case &c : cases) {
        ClockIni ini;
        ini.keys = c.keys;
        ExpectSettings(ini.Read(c.useConfiguredPlace), c.want, c.what);
    }
}

// The values of a file that cannot be read before any was: what no file at all gives.
TEST(ClockSettings, DefaultsAsNoFile)
{
    // Without a file there is no Place key, so using the configured place ends at top; not using
    // it ends at under.
    for (bool configured : {true, false}) {
        ClockSettings settings;
        std::memset(&settings, 0xA5, sizeof settings);
        DefaultClockSettings(configured, settings);
        ExpectSettings(settings, configured ? kTopDefaults : UnderDefaults(), configured ? "top" : "under");
    }
}

TEST(ClockSettings, ValuesAreKeptWithinTheirBounds)
{
    struct Case {
        const wchar_t *key;
        const wchar_t *value;
        int32_t ClockSettings::*field;
        int32_t want;
    };
    // Most rows lie just outside a bound and must come back as that bound: OffsetY=-201 gives
    // -200. The last two lie on a bound and stay as they are. Switches are bounded to 0 and 1 as
    // well, so Enabled=-1 turns the clock off, although -1 would count as true in C++.
    const Case cases[] = {
        {L"FontSize", L"5", &ClockSettings::fontSize, 10},   {L"FontSize", L"100", &ClockSettings::fontSize, 40},
        {L"Enabled", L"7", &ClockSettings::enabled, 1},      {L"Enabled", L"-1", &ClockSettings::enabled, 0},
        {L"OffsetX", L"-500", &ClockSettings::offsetX, -400}, {L"OffsetX", L"500", &ClockSettings::offsetX, 400},
        {L"OffsetY", L"-201", &ClockSettings::offsetY, -200}, {L"OffsetY", L"201", &ClockSettings::offsetY, 200},
        {L"Gap", L"-41", &ClockSettings::gap, -40},           {L"Gap", L"201", &ClockSettings::gap, 200},
        {L"Width", L"39", &ClockSettings::width, 40},         {L"Width", L"401", &ClockSettings::width, 400},
        {L"Height", L"15", &ClockSettings::height, 16},       {L"Height", L"101", &ClockSettings::height, 100},
        {L"Raise", L"-1", &ClockSettings::raise, 0},          {L"Raise", L"21", &ClockSettings::raise, 20},
        {L"TextY", L"-31", &ClockSettings::textY, -30},       {L"TextY", L"31", &ClockSettings::textY, 30},
        {L"PlateAlpha", L"-1", &ClockSettings::plateAlpha, 0}, {L"PlateAlpha", L"101", &ClockSettings::plateAlpha, 100},
        {L"Shadow", L"2", &ClockSettings::shadow, 1},         {L"OnlineOnly", L"9", &ClockSettings::onlineOnly, 1},
        {L"Plate", L"-4", &ClockSettings::plate, 0},          {L"TopFallback", L"3", &ClockSettings::topFallback, 1},
        {L"FontSize", L"40", &ClockSettings::fontSize, 40},   {L"Width", L"40", &ClockSettings::width, 40},
    };
    for (const Case &c : cases) {
        ClockIni ini;
        ini.keys[c.key] = c.value;
        EXPECT_EQ(ini.Read().*c.field, c.want) << c.key << "=" << c.value;
    }
}

TEST(ClockSettings, ColourTextsAsTheClockDrawsThem)
{
    struct Case {
        const wchar_t *place;
        const wchar_t *color;
        uint32_t want;
    };
    // The text is read as hexadecimal, its low 24 bits are kept and the top byte becomes FF.
    // 1000000FF does not fit 32 bits and is first held at FFFFFFFF, so it gives white, not the
    // blue of its last digits.
    const Case cases[] = {
        {L"top", L"#00FF00", 0xFF000000u},      // no leading number: black
        {L"top", L"0x00FF00", 0xFF00FF00u},     {L"top", L"00ff00", 0xFF00FF00u},
        {L"top", L"1FFFFFF", 0xFFFFFFFFu},      // only the low 24 bits draw: white
        {L"top", L"1000000FF", 0xFFFFFFFFu},    // too large for 32 bits
        {L"top", L"", 0xFFFFFFFFu},             // empty: the place's default
        {L"under", L"", 0xFFCAF9FFu},           {L"minimap", L"", 0xFFFFFFFFu},
        {L"left", L"  ff8000", 0xFFFF8000u},
    };
    for (const Case &c : cases) {
        ClockIni ini;
        ini.keys[L"Place"] = c.place;
        ini.keys[L"Color"] = c.color;
        EXPECT_EQ(ini.Read().color, c.want) << "Place=" << c.place << " Color=" << c.color;
    }
}

TEST(ClockSettings, HexadecimalAsThe32BitCLibraryReadsIt)
{
    struct Case {
        const wchar_t *text;
        uint32_t want;
    };
    // Reading stops at the first character that is no hexadecimal digit, so 12g4 gives 0x12, and
    // text without a digit gives 0. A minus sign negates modulo 2^32, which turns -1 into
    // FFFFFFFF. The limit is 32 bits even on a system whose unsigned long is wider.
    const Case cases[] = {
        {L"", 0},
        {L"zz", 0},
        {L"0x", 0},
        {L"#FFFFFF", 0},
        {L"12g4", 0x12},
        {L" \t0X1a", 0x1A},
        {L"FFFFFFFF", 0xFFFFFFFFu},
        {L"00000000FFFFFFFE", 0xFFFFFFFEu},  // leading zeros do not overflow
        {L"100000000", 0xFFFFFFFFu},
        {L"+10", 0x10},
        {L"-1", 0xFFFFFFFFu},
        {L"-1FFFFFFFF", 1},  // saturated, then negated
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseHex32(c.text), c.want) << "\"" << c.text << "\"";
}

TEST(ClockSettings, PlaceWordsWithoutRegardToCase)
{
    EXPECT_EQ(PlaceFromText(L"MiniMap"), kPlaceMinimap);
    EXPECT_EQ(PlaceFromText(L"UNDER"), kPlaceUnder);
    EXPECT_EQ(PlaceFromText(L"Menu"), kPlaceMenu);
    // The whole word has to match: a trailing blank, a missing letter or an extra one makes it an
    // unknown word, which means top.
    EXPECT_EQ(PlaceFromText(L"left "), kPlaceTop);
    EXPECT_EQ(PlaceFromText(L"lef"), kPlaceTop);
    EXPECT_EQ(PlaceFromText(L"minimaps"), kPlaceTop);
}
