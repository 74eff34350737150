#include "check/pe_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "synthetic_pe.h"

namespace {

struct Image {
    std::vector<uint8_t> file;
    PeImage image;
    explicit Image(const SyntheticPe &pe) : file(pe.Build())
    {
        EXPECT_EQ(ReadPeImage(file.data(), file.size(), &image), PeError::None);
    }
};

} // namespace

TEST(PeImage, ReadsAsTheMappedImageHoldsIt)
{
    SyntheticPe pe;
    pe.Section(".text", 0x401000, 0x3000, kCodeSection);
    pe.Section(".rdata", 0x404000, 0x1000, kReadOnlyData);
    pe.Put(0x401000, {1, 2, 3});
    pe.Put(0x404FFC, {9, 8, 7, 6});
    Image image(pe);
    ASSERT_EQ(image.image.sectionCount, 2);
    EXPECT_STREQ(SectionAt(image.image, 0x402000)->name, ".text");
    EXPECT_EQ(SectionAt(image.image, 0x400FFF), nullptr) << "the headers are in no section";
    EXPECT_EQ(SectionAt(image.image, 0x405000), nullptr);
    EXPECT_EQ(SectionAt(image.image, 0x1000), nullptr) << "below the image base";

    uint8_t bytes[4];
    ASSERT_TRUE(ReadImage(image.image, 0x401001, bytes, 4));
    EXPECT_EQ(std::memcmp(bytes, "\x02\x03\x00\x00", 4), 0);
    ASSERT_TRUE(ReadImage(image.image, 0x403FFC, bytes, 4)) << "past the raw data the image holds zeros";
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0", 4), 0);
    EXPECT_FALSE(ReadImage(image.image, 0x403FFE, bytes, 4)) << "across two sections";
    uint32_t word;
    ASSERT_TRUE(ReadImageWord(image.image, 0x404FFC, &word));
    EXPECT_EQ(word, 0x06070809u);
    EXPECT_FALSE(ReadImageWord(image.image, 0x404FFD, &word)) << "past the last section";

    // A raw size without a file position: zeros, as the loader maps it.
    std::vector<uint8_t> file = image.file;
    std::memset(&file[0x138 + 20], 0, 4);
    PeImage uninitialised;
    ASSERT_EQ(ReadPeImage(file.data(), file.size(), &uninitialised), PeError::None);
    ASSERT_TRUE(ReadImage(uninitialised, 0x401000, bytes, 4));
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0", 4), 0);

    EXPECT_TRUE(IsCodeSection(image.image.sections[0]));
    EXPECT_FALSE(IsReadOnlyDataSection(image.image.sections[0]));
    EXPECT_TRUE(IsReadOnlyDataSection(image.image.sections[1]));
}

TEST(PeImage, ImportSlotsNameTheirModuleAndFunction)
{
    SyntheticPe pe;
    pe.Section(".idata", 0x401000, 0x2000, kWritableData);
    pe.imports = {{"KERNEL32.dll", 0x401100, {"Sleep", "#7"}}, {"SimEngine.dll", 0x401200, {"Run", "Stop"}}};
    pe.importTables = 0x401400;
    Image image(pe);
    PeImportSlot slot;
    ASSERT_EQ(FindImportSlot(image.image, 0x401204, &slot), ImportLookup::Found);
    EXPECT_STREQ(slot.module, "SimEngine.dll");
    EXPECT_STREQ(slot.function, "Stop");
    ASSERT_EQ(FindImportSlot(image.image, 0x401104, &slot), ImportLookup::Found);
    EXPECT_STREQ(slot.function, "ordinal 7");
    EXPECT_EQ(FindImportSlot(image.image, 0x401208, &slot), ImportLookup::NotInImportTable) << "the table's end";
    EXPECT_EQ(FindImportSlot(image.image, 0x401202, &slot), ImportLookup::NotInImportTable) << "not a whole slot";
    EXPECT_EQ(FindImportSlot(image.image, 0x4010FC, &slot), ImportLookup::NotInImportTable) << "before every table";

    // A name entry that points outside every section.
    pe.imports[1].functions[0] = "#1";
    std::vector<uint8_t> file = pe.Build();
    PeImage broken;
    ASSERT_EQ(ReadPeImage(file.data(), file.size(), &broken), PeError::None);
    uint32_t far = 0x7FFF0000;
    // The lookup table entry of SimEngine.dll's first slot is the word in its name table.
    uint32_t lookup;
    ASSERT_TRUE(ReadImageWord(broken, 0x401400 + 20 + 12, &lookup));  // second descriptor's lookup table
    ASSERT_TRUE(ReadImageWord(broken, 0x401400 + 20, &lookup));
    const PeSection &idata = broken.sections[0];
    std::memcpy(&file[idata.rawOffset + (0x400000 + lookup - 0x401000)], &far, 4);
    EXPECT_EQ(FindImportSlot(broken, 0x401200, &slot), ImportLookup::BrokenDirectory);
}

// A directory whose descriptors all point at one long name table, the profile's slots past
// its end: the walk stops at its bound however the directory is made, in one pass.
TEST(PeImage, ImportWalkEndsAtItsBound)
{
    std::vector<uint8_t> file = GameWithEndlessImports();
    PeImage image;
    ASSERT_EQ(ReadPeImage(file.data(), file.size(), &image), PeError::None);
    uint32_t visited = 0;
    auto count = [](void *context, const PeImportEntry &) {
        ++*static_cast<uint32_t *>(context);
        return true;
    };
    EXPECT_EQ(WalkImports(image, count, &visited), ImportWalk::Broken);
    // Eight tables whole (their ending zeros read too), then the ninth up to the bound.
    EXPECT_EQ(visited, 8 * 7878 + (kMaxImportEntries - 8 * 7879)) << "every entry up to the bound, none after it";
    PeImportSlot slot;
    EXPECT_EQ(FindImportSlot(image, 0xF885E4, &slot), ImportLookup::BrokenDirectory);

    // The same table ended by its directory after two descriptors is walked whole.
    uint32_t directory;
    std::memcpy(&directory, &file[0x58 + 104], 4);
    const PeSection *craft = SectionAt(image, image.imageBase + directory);
    ASSERT_NE(craft, nullptr);
    std::memset(&file[craft->rawOffset + 40], 0, 20);
    visited = 0;
    EXPECT_EQ(WalkImports(image, count, &visited), ImportWalk::Ended);
    EXPECT_EQ(visited, 2u * 7878u);
}
