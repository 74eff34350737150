#include "check/host_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "patch/host_profile.h"
#include "synthetic_pe.h"

namespace {

struct CheckRun {
    CheckStatus status;
    std::vector<std::string> lines;

    bool Has(const std::string &line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool HasPart(const std::string &part) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &line) { return line.find(part) != std::string::npos; });
    }
    std::string Text() const
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }
};

CheckRun Check(const std::vector<uint8_t> &file)
{
    CheckRun run;
    CheckOutput output{[](void *context, const char *text) { static_cast<CheckRun *>(context)->lines.push_back(text); },
                       &run};
    run.status = CheckExecutable(file.data(), file.size(), output);
    return run;
}

CheckRun Check(const SyntheticPe &pe)
{
    return Check(pe.Build());
}

// The add-on's log lines for a DOW2.exe 3.19, as its logs show them.
const char *const kEveryFeatureLines[] = {
    "  hooked button SetProgress at 00688620",
    "  hooked global ability button update (vtable 01118B4C): exact seconds",
    "  hooked ability button update (vtable 0111AFBC)",
    "  hooked the reasons call at 00B9B075: a number only for the game's own recharge (reason 0xD / 0xE)",
    "  match end hooks: game over yes, end of scripts yes",
    "  sim hooks installed: tick yes, match start yes, match end yes",
    "  clock: in the game's own Menu button movie (its form's per-frame update)",
    "  clock: Place=top ready (the victory point panel's per-frame update)",
    "  clock: Place=minimap ready (the minimap panel's per-frame update)",
};

} // namespace

TEST(QuellinCheck, AGameMatchingEveryRowGetsEveryFeatureAndStatusZero)
{
    CheckRun run = Check(MatchingGame());
    EXPECT_EQ(run.status, CHECK_EVERY_FEATURE_WORKS) << run.Text();
    for (const char *line : kEveryFeatureLines)
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.Text();
    EXPECT_FALSE(run.HasPart("DIFFERS")) << run.Text();
    EXPECT_FALSE(run.HasPart("loading screen builder")) << "no line when the loading screen is patched";
    for (int i = 0; i < HOST_ROW_COUNT; ++i)
        EXPECT_TRUE(run.HasPart(HostProfileEntry(static_cast<HostRow>(i)).name)) << "a line for every row";
    EXPECT_TRUE(run.HasPart("SITE_IMPORT_SIMULATE        00F885E4 .idata   import of SimEngine.dll: "
                            "?Simulate@World@@QAEXXZ: as in DOW2.exe 3.19"))
        << run.Text();
    EXPECT_TRUE(run.HasPart("import of SimEngine.dll: ordinal 42")) << "the ticks query, imported by ordinal";
    EXPECT_TRUE(run.HasPart("SITE_SET_PROGRESS           00688620 .text2   51 F3 0F 10 05 98 DF 07 01: as in"));
    EXPECT_TRUE(run.HasPart("SITE_ABILITY_BUTTON_UPDATE  0111AFBC .rdata   holds 00B9AF80: as in"));
}

struct Difference {
    const char *kind;
    std::function<void(SyntheticPe &)> change;
    const char *line;    // the add-on's line for it
    const char *absent;  // a line the add-on then does not write, or null
};

TEST(QuellinCheck, EachKindOfPlaceThatDiffersGetsTheAddOnsOwnLineAndStatusOne)
{
    const Difference cases[] = {
        {"inline code site", [](SyntheticPe &pe) { pe.Put(0x688628, {0x02}); },
         "  DOW2.exe differs at 00688620: no cooldown numbers", "  hooked ability button update (vtable 0111AFBC)"},
        {"call site", [](SyntheticPe &pe) { pe.Put(0xB9B076, {0x07}); },
         "  reasons call not at 00B9B075: numbers by the shares only", nullptr},
        {"loading screen site", [](SyntheticPe &pe) { pe.Put(0x4A08F4, {0x72}); },
         "  loading screen builder differs at 004A08F3", nullptr},
        {"strict slot", [](SyntheticPe &pe) { pe.PutWord(0x111AFBC, 0xB9AF90); },
         "  ability button update not at 0111AFBC: numbers only with the game's own sweep",
         "  hooked the reasons call at 00B9B075: a number only for the game's own recharge (reason 0xD / 0xE)"},
        {"global slot", [](SyntheticPe &pe) { pe.PutWord(0x1118B4C, 0); },
         "  global ability button update not at 01118B4C: no number on a global ability button unless the "
         "game updates it as an ability button (then guessed from its sweep)", nullptr},
        {"chained slot, Menu button",
         [](SyntheticPe &pe) { pe.PutWord(0x110C55C, 0x9AB7D4); },
         "  Menu button form not as in DOW2.exe 3.19 (slot 0110C55C = 009AB7D4) - no clock", nullptr},
        {"chained slot, victory point panel", [](SyntheticPe &pe) { pe.PutWord(0x111175C, 0xB3F6E0); },
         "  victory point panel form not as in DOW2.exe 3.19 - no Place=top", nullptr},
        {"chained slot, minimap", [](SyntheticPe &pe) { pe.PutWord(0x11160E8, 0x9AB7D0); },
         "  minimap panel form not as in DOW2.exe 3.19 - no Place=minimap", nullptr},
        {"import slot of another DLL",
         [](SyntheticPe &pe) {
             // The match end slot becomes the first of a KERNEL32.dll table.
             SyntheticImport &simEngine = pe.imports[0];
             simEngine.functions.erase(simEngine.functions.begin());
             simEngine.table += 4;
             pe.imports.push_back({"KERNEL32.dll", 0xF88100, {"Sleep"}});
         },
         "  sim hooks installed: tick yes, match start yes, match end NO - the clock will stay on the post-game "
         "screen",
         nullptr},
        {"simulate slot in no import table",
         [](SyntheticPe &pe) { pe.imports[0].functions.pop_back(); },
         "  World::Simulate import not found at 00F885E4 - not DOW2.exe 3.19? The clock stays off",
         "  match end hooks: game over yes, end of scripts yes"},
        {"site outside every section", [](SyntheticPe &pe) { pe.RemoveSection(".text2"); },
         "  DOW2.exe differs at 00688620: no cooldown numbers", nullptr},
        {"slot outside every section", [](SyntheticPe &pe) { pe.RemoveSection(".rdata"); },
         "  Menu button form not as in DOW2.exe 3.19 (slot 0110C55C = 00000000) - no clock", nullptr},
    };
    for (const Difference &difference : cases) {
        SyntheticPe pe = MatchingGame();
        difference.change(pe);
        CheckRun run = Check(pe);
        EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS) << difference.kind << "\n" << run.Text();
        EXPECT_TRUE(run.Has(difference.line)) << difference.kind << "\n" << run.Text();
        if (difference.absent) {
            EXPECT_FALSE(run.Has(difference.absent)) << difference.kind << "\n" << run.Text();
        }
        EXPECT_TRUE(run.HasPart("DIFFERS")) << difference.kind << ": the row says so\n" << run.Text();
    }
}

TEST(QuellinCheck, RowLinesNameWhatStandsThere)
{
    SyntheticPe pe = MatchingGame();
    pe.imports[0].functions.erase(pe.imports[0].functions.begin());
    pe.imports[0].table += 4;
    pe.imports.push_back({"KERNEL32.dll", 0xF88100, {"Sleep"}});
    pe.RemoveSection(".data");
    CheckRun run = Check(pe);
    EXPECT_TRUE(run.HasPart("SITE_IMPORT_MATCH_END       00F88100 .idata   import of KERNEL32.dll: Sleep: DIFFERS"))
        << run.Text();
    EXPECT_TRUE(run.HasPart("HOST_SESSION_POINTER        01335678 outside every section of the file")) << run.Text();
}

TEST(QuellinCheck, PortingAidFindsMovedCodeAndSlots)
{
    SyntheticPe pe = MatchingGame();
    // Another build: SetProgress 0xE0 bytes further on, reading its constant from elsewhere.
    pe.Put(0x688620, std::vector<uint8_t>(9, 0xCC));
    pe.Put(0x688700, {0x51, 0xF3, 0x0F, 0x10, 0x05, 0x20, 0x30, 0x08, 0x01});
    // ...and the ability button update's slot four bytes on in a longer virtual table.
    pe.PutWord(0x111AFBC, 0x9AB7D0);
    pe.PutWord(0x111AFC0, 0xB9AF80);
    CheckRun run = Check(pe);
    EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS);
    EXPECT_TRUE(run.Has("    porting aid: the expected code, its addresses as wildcards, stands at: 00688700 (1 in all)"))
        << run.Text();
    EXPECT_TRUE(run.Has("    porting aid: slots of read-only data holding 00B9AF80: 0111AFC0 (1 in all)")) << run.Text();
    EXPECT_TRUE(run.HasPart("SITE_SET_PROGRESS           00688620 .text2   CC CC CC CC CC CC CC CC CC: DIFFERS, "
                            "DOW2.exe 3.19 holds 51 F3 0F 10 05 98 DF 07 01"))
        << run.Text();
}

TEST(QuellinCheck, PortingAidListsFiveOfManyAndSaysWhenThereIsNone)
{
    SyntheticPe pe = MatchingGame();
    pe.PutWord(0x1118B4C, 0);  // the global slot differs; its function stands nowhere
    pe.Put(0x4A08F3, {0x90});  // the loading screen's mov eax, imm32 stands in many places
    for (uint32_t at = 0x4A0000; at < 0x4A0040; at += 8)
        pe.Put(at, {0xB8, 1, 2, 3, 4});
    CheckRun run = Check(pe);
    EXPECT_TRUE(run.Has("    porting aid: slots of read-only data holding 00B5B850: nowhere")) << run.Text();
    EXPECT_TRUE(run.Has("    porting aid: the expected code, its addresses as wildcards, stands at: 004A0000 004A0008 "
                        "004A0010 004A0018 004A0020 (8 in all)"))
        << run.Text();
}

TEST(QuellinCheck, FilesThatAreNoGameExecutableGetStatusTwo)
{
    std::vector<uint8_t> game = MatchingGame().Build();
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> file = game;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
        return file;
    };
    struct Broken {
        const char *what;
        std::vector<uint8_t> file;
        const char *line;
    };
    std::vector<uint8_t> shortTable = with(0x54, {0xF0, 0xFF});
    shortTable.resize(0x8000);
    SyntheticPe dll = MatchingGame();
    dll.characteristics |= 0x2000;
    SyntheticPe based = MatchingGame();
    based.imageBase = 0x10000000;
    for (SyntheticSection &section : based.sections)
        section.address += 0x10000000 - 0x400000;
    based.importTables += 0x10000000 - 0x400000;
    for (SyntheticImport &module : based.imports)
        module.table += 0x10000000 - 0x400000;
    const Broken cases[] = {
        {"empty", {}, "not a game executable: not an executable: no MZ header"},
        {"a text file", std::vector<uint8_t>(200, 'x'), "not a game executable: not an executable: no MZ header"},
        {"PE header offset past the end", with(0x3C, {0xFF, 0xFF, 0xFF, 0x7F}),
         "not a game executable: not a Windows executable: no PE header where the MZ header points"},
        {"64-bit machine", with(0x44, {0x64, 0x86}), "not a game executable: not a 32-bit x86 (i386) executable"},
        {"PE32+", with(0x58, {0x0B, 0x02}),
         "not a game executable: not a PE32 executable (a 64-bit or unknown optional header)"},
        {"a DLL", dll.Build(),
         "not a game executable: not a program: a DLL or an object that is not an executable image"},
        {"cut in the optional header", std::vector<uint8_t>(game.begin(), game.begin() + 0x70),
         "not a game executable: the file is cut off inside its headers"},
        {"cut in the section table", std::vector<uint8_t>(game.begin(), game.begin() + 0x160),
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"no sections", with(0x46, {0, 0}),
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"absurd number of sections", with(0x46, {0xFF, 0xFF}),
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"optional header size sends the table out of the file", shortTable,
         "not a game executable: the section table is empty, absurdly long or runs past the end of the file"},
        {"absurd raw size", with(0x138 + 16, {0xFF, 0xFF, 0xFF, 0xFF}),
         "not a game executable: a section's data runs past the end of the file (truncated?)"},
        {"cut in the sections' data", std::vector<uint8_t>(game.begin(), game.end() - 1),
         "not a game executable: a section's data runs past the end of the file (truncated?)"},
        {"another image base", based.Build(),
         "not a game executable: image base 10000000, but every place of DOW2.exe 3.19 is an address of its image "
         "at 00400000"},
    };
    for (const Broken &broken : cases) {
        CheckRun run = Check(broken.file);
        EXPECT_EQ(run.status, CHECK_NOT_A_GAME_EXECUTABLE) << broken.what << "\n" << run.Text();
        EXPECT_TRUE(run.Has(broken.line)) << broken.what << "\n" << run.Text();
    }
}

TEST(QuellinCheck, EveryCutOfAGameAndAnAbsurdImportDirectoryEndWithoutACrash)
{
    std::vector<uint8_t> game = MatchingGame().Build();
    for (size_t size = 0; size < game.size(); size += size < 0x600 ? 1 : 509) {
        std::vector<uint8_t> cut(game.begin(), game.begin() + static_cast<long>(size));
        EXPECT_EQ(Check(cut).status, CHECK_NOT_A_GAME_EXECUTABLE) << size;
    }
    // The import directory pointing into the headers, outside every section.
    std::vector<uint8_t> file = game;
    uint32_t rva = 0x10;
    std::memcpy(&file[0x58 + 104], &rva, 4);
    CheckRun run = Check(file);
    EXPECT_EQ(run.status, CHECK_SOME_FEATURE_FAILS);
    EXPECT_TRUE(run.HasPart("SITE_IMPORT_SIMULATE        00F885E4 .idata   the import directory cannot be read: DIFFERS"))
        << run.Text();
}
