#include "startup/addon_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Directory(std::wstring path)
{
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

    std::wstring longDirectory = L"C:\\" + std::wstring(254, L'd') + L"\\";
    JoinPath(out, longDirectory.c_str(), L"Quellin.ini");
    std::wstring joined(out);
    EXPECT_EQ(joined.size(), kPathChars - 1);
    EXPECT_EQ(joined, (longDirectory + L"Quellin.ini").substr(0, kPathChars - 1));
}
