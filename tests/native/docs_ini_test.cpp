// The players' pages' [Orvane] and [Quellin] examples, read as the game's ini functions read a
// file (fake_ini.h): each must give exactly the values it documents.
#include "clock/clock_settings.h"
#include "recharge/settings/recharge_settings.h"

#include <gtest/gtest.h>

#include "fake_ini.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The ```ini block of a page under docs/ that starts with this section line.
std::string PageExample(const std::string &page, const std::string &section)
{
    std::ifstream file(QUELLIN_SOURCE_DIR "/docs/" + page);
    std::stringstream text;
    text << file.rdbuf();
    std::string all = text.str();
    size_t start = all.find("```ini\n" + section + "\n");
    if (start == std::string::npos)
        return "";
    start += 7;
    return all.substr(start, all.find("```", start) - start);
}

ClockSettings ReadClock(const std::string &text)
{
    FakeIni ini = FakeIni::FromText(text);
    ClockSettings settings;
    ParseClockSettings(ini.Reader(), true, settings);
    return settings;
}

} // namespace

TEST(ClockPageExample, GivesTheValuesItDocuments)
{
    std::string example = PageExample("clock.md", "[Orvane]");
    ASSERT_FALSE(example.empty()) << "an ```ini block starting [Orvane] in its page";
    ClockSettings documented;
    DefaultClockSettings(true, documented);
    ClockSettings read = ReadClock(example);
    EXPECT_EQ(std::memcmp(&read, &documented, sizeof read), 0) << "the example as written: every default of top";

    // The example edited as a player would: another place, and a colour.
    std::string edited = example;
    auto replace = [&edited](const std::string &from, const std::string &to) {
        size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, from.size(), to);
    };
    replace("Place=top", "Place=under");
    replace("Color=FFFFFF", "Color=00FF00");
    ClockSettings under = ReadClock(edited);
    EXPECT_EQ(under.place, kPlaceUnder);
    EXPECT_EQ(under.color, 0xFF00FF00u);
}

TEST(PlayersPageExample, GivesTheDefaults)
{
    std::string example = PageExample("players.md", "[Quellin]");
    ASSERT_FALSE(example.empty()) << "an ```ini block starting [Quellin] in its page";
    RechargeSettings documented, read;
    ParseRechargeSettings(NoSettingsFile(), documented);
    FakeIni ini = FakeIni::FromText(example);
    ParseRechargeSettings(ini.Reader(), read);
    EXPECT_EQ(std::memcmp(&read, &documented, sizeof read), 0) << "the example as written: every default";
    for (const wchar_t *key : {L"Enabled", L"DigitSize", L"Color", L"Trace", L"SoonSeconds", L"SoonColor",
                               L"MinSeconds", L"TenthsSeconds", L"SoonSize"})
        EXPECT_EQ(ini.keys.count(key), 1u) << "the example shows " << testing::PrintToString(std::wstring(key));
}
