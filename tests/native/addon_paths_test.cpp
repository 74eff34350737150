/*
 * Checks how a library's own path becomes its directory and how a file name is joined to that
 * directory. CutToDirectory and TakeLibraryDirectory shorten the path in place, keeping the last
 * backslash, so JoinPath can append a name without adding a separator. Results are compared as
 * terminated strings, up to lengths at the edge of kPathChars.
 */
#include "startup/addon_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Directory(std::wstring path)
{
    // The added terminator gives the in-place cut a writable, terminated buffer even for an empty
    // path; building the result from c_str() then drops what lies behind the cut.
    path.push_back(L'\0');
    CutToDirectory(&path[0]);
    return std::wstring(path.c_str());
}

} // namespace

TEST(AddonPaths, DirectoryEndsAfterTheLastBackslash)
{
    EXPECT_EQ(Directory(L"C:\\Games\\DOW2\\Quellin.dll"), L"C:\\Games\\DOW2\\");
    EXPECT_EQ(Directory(L"D:\\Quellin.dll"), L"D:\\") << "drive root: three characters";
    EXPECT_EQ(Directory(L"Quellin.dll"), L"") << "no backslash: relative files";
    EXPECT_EQ(Directory(L""), L"");
}

TEST(AddonPaths, JoinedPathsAreCutAtThePathLimit)
{
    wchar_t out[kPathChars];
    JoinPath(out, L"C:\\Games\\", L"Quellin.ini");
    EXPECT_STREQ(out, L"C:\\Games\\Quellin.ini");
    JoinPath(out, L"", L"MatchState.log");
    EXPECT_STREQ(out, L"MatchState.log");

    // 3 + 254 + 1 = 258 characters of directory and 11 of file name make 269; the result keeps the
    // first kPathChars - 1, leaving room for the terminator.
    std::wstring longDirectory = L"C:\\" + std::wstring(254, L'd') + L"\\";
    JoinPath(out, longDirectory.c_str(), L"Quellin.ini");
    std::wstring joined(out);
    EXPECT_EQ(joined.size(), kPathChars - 1);
    EXPECT_EQ(joined, (longDirectory + L"Quellin.ini").substr(0, kPathChars - 1));
}

// GetModuleFileNameW fills the whole buffer with a name that does not fit: what is left may
// end inside a folder's name, so no directory is taken from it at all.
TEST(AddonPaths, NameFillingTheBufferGivesNoDirectory)
{
    const std::wstring folder = L"C:\\Games\\";
    const struct {
        size_t length;
        bool directory;
    } cases[] = {{kPathChars - 2, true}, {kPathChars - 1, true}, {kPathChars, false}};
    for (const auto &c : cases) {
        // 9 characters of folder, the d's and 4 of "\Q.d" add up to exactly c.length.
        std::wstring name = folder + std::wstring(c.length - folder.size() - 4, L'd') + L"\\Q.d";
        name.resize(c.length);
        std::wstring buffer = name.substr(0, kPathChars);
        buffer.resize(kPathChars, L'#');  // no terminator when the name fills it
        EXPECT_EQ(TakeLibraryDirectory(&buffer[0], c.length), c.directory) << c.length;
        EXPECT_EQ(std::wstring(buffer.c_str()), c.directory ? name.substr(0, name.rfind(L'\\') + 1) : L"")
            << c.length;
    }
    wchar_t shortName[kPathChars] = L"D:\\Quellin.dll";
    EXPECT_TRUE(TakeLibraryDirectory(shortName, 14));
    EXPECT_STREQ(shortName, L"D:\\");

    // The old text proves that a null directory empties the buffer, unlike an empty directory,
    // which yields the bare file name.
    wchar_t out[kPathChars] = L"stale";
    JoinPath(out, nullptr, L"Quellin.log");
    EXPECT_STREQ(out, L"") << "no directory: no file, not one relative to the current folder";
}
