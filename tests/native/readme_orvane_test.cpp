// The README's [Orvane] example, read as the game's ini functions read a file: a value is the
// whole rest of its line, a comment written after it included, and only lines that start with
// ';' are comments. The example must give exactly the values it documents.
#include "clock/clock_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string ReadmeOrvaneExample()
{
    std::ifstream file(QUELLIN_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << file.rdbuf();
    std::string all = text.str();
    size_t start = all.find("```ini\n[Orvane]\n");
    if (start == std::string::npos)
        return "";
    // Skips the 7 characters of the fence line but keeps "[Orvane]", which GameIni then passes
    // over as a section line.
    start += 7;
    return all.substr(start, all.find("```", start) - start);
}

// Holds the keys of one example in a single map, without regard to sections. The two static
// readers reach it through their context pointer, so the object must outlive any SettingsIni made
// from it.
struct GameIni {
    std::map<std::wstring, std::wstring> keys;

    explicit GameIni(const std::string &text)
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            size_t equals = line.find('=');
            // The empty test comes first because line[0] is read right after it. A line without
            // '=' is dropped as well.
            if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos)
                continue;
            // The value starts after the first '=', so "A=B=C" gives "B=C", and "Place=top ; note"
            // gives "top ; note".
            std::string value = line.substr(equals + 1);
            // getline leaves the '\r' of a CRLF line in place; it goes here along with trailing
            // blanks. Leading blanks stay.
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
                value.pop_back();
            // Each char is widened on its own, which is right for ASCII text. A key written twice
            // keeps its last value.
            keys[std::wstring(line.begin(), line.begin() + equals)] = std::wstring(value.begin(), value.end());
        }
    }

    static int32_t ReadInt(void *context, const wchar_t *key, int32_t fallback)
    {
        auto &ini = *static_cast<GameIni *>(context);
        auto found = ini.keys.find(key);
        // The fallback serves an absent key only: a key that is present but empty, or that has no
        // leading digits, reads as 0.
        return found == ini.keys.end() ? fallback : static_cast<int32_t>(std::wcstol(found->second.c_str(), nullptr, 10));
    }

    static void ReadText(void *context, const wchar_t *key, const wchar_t *fallback, wchar_t *out, unsigned chars)
    {
        auto &ini = *static_cast<GameIni *>(context);
        auto found = ini.keys.find(key);
        std::wstring text = found == ini.keys.end() ? fallback : found->second;
        // wcsncpy writes no terminator when the text fills the space it is given, hence the
        // explicit one below. chars must be at least 1, since chars - 1 would wrap round at 0.
        std::wcsncpy(out, text.c_str(), chars - 1);
        out[chars - 1] = L'\0';
    }

    ClockSettings Read()
    {
        ClockSettings settings;
        // The context is this object itself. In GameIni(example).Read() the temporary lives until
        // the full expression ends, which is long enough for the parse.
        ParseClockSettings(SettingsIni{ReadInt, ReadText, this}, true, settings);
        return settings;
    }
};

} // namespace

TEST(ReadmeOrvaneExample, GivesTheValuesItDocuments)
{
    std::string example = ReadmeOrvaneExample();
    ASSERT_FALSE(example.empty()) << "an ```ini block starting [Orvane] in README.md";
    ClockSettings documented;
    DefaultClockSettings(true, documented);
    ClockSettings read = GameIni(example).Read();
    EXPECT_EQ(std::memcmp(&read, &documented, sizeof read), 0) << "the example as written: every default of top";

    // The example edited as a player would: another place, and a colour.
    std::string edited = example;
    // ASSERT_NE returns from this lambda alone; the test goes on with the text as it was.
    auto replace = [&edited](const std::string &from, const std::string &to) {
        size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, from.size(), to);
    };
    replace("Place=top", "Place=under");
    replace("Color=FFFFFF", "Color=00FF00");
    ClockSettings under = GameIni(edited).Read();
    EXPECT_EQ(under.place, kPlaceUnder);
    // Place and Color are changed together, so this also shows that both edits are read from the
    // same text.
    EXPECT_EQ(under.color, 0xFF00FF00u);
}
