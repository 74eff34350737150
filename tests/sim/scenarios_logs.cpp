// The two logs: rotation of Quellin.log at start, logs that cannot be written.
#include <cstring>

#include "expected_lines.h"
#include "sim.h"

using namespace sim;

namespace {

const char kBannerPrefix[] = "Quellin 9 (on): ";

bool StartsWith(const std::string &text, const char *prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

std::string FilledLog(size_t size)
{
    std::string line = "12:00:00 an old line\r\n";
    std::string text;
    while (text.size() + line.size() <= size)
        text += line;
    text.append(size - text.size(), 'x');
    return text;
}

} // namespace

SCENARIO(logs_rotation)
{
    size_t size = ctx.variant == "above" ? 1048577 : 1048576;
    std::string big = FilledLog(size);
    WriteFileBytes(InWork(ctx, L"Quellin.log"), big);
    WriteFileBytes(InWork(ctx, L"Quellin.log.old"), "an older rotation\r\n");
    LoadAddon(ctx);

    std::string log = ReadFileBytes(InWork(ctx, L"Quellin.log"));
    std::string old = ReadFileBytes(InWork(ctx, L"Quellin.log.old"));
    if (size > 1048576) {
        Expect(old == big, "Quellin.log.old to be the rotated log of %zu bytes (found %zu bytes)", size, old.size());
        std::vector<std::string> lines = LogMessages(InWork(ctx, L"Quellin.log"));
        Expect(lines.size() == 2 && StartsWith(lines[0], kBannerPrefix), "a new Quellin.log beginning with the banner");
    } else {
        Expect(old == "an older rotation\r\n", "Quellin.log.old untouched");
        Expect(log.size() > size && log.compare(0, size, big) == 0, "Quellin.log kept and appended to");
        Expect(StartsWith(log.substr(size + 9), kBannerPrefix), "the banner appended at the end");
    }
}

// A log that cannot be opened loses its lines; the other log and the add-on go on.
SCENARIO(logs_blocked)
{
    bool matchBlocked = ctx.variant == "match";
    std::wstring blocked = InWork(ctx, matchBlocked ? L"MatchState.log" : L"Quellin.log");
    // A folder where the file would be: root ignores permission bits, a folder stops any open.
    Expect(CreateDirectoryW(blocked.c_str(), nullptr) != 0, "a folder in place of the log");
    LoadAddon(ctx);

    const MatchCoreRecord *record = PublishedRecord();
    record->drawThroughDirect3D(&record);
    if (matchBlocked) {
        std::vector<std::string> lines = LogMessages(InWork(ctx, L"Quellin.log"));
        Expect(lines.size() == 2 && StartsWith(lines[0], kBannerPrefix), "the banner in Quellin.log");
    } else {
        std::vector<std::string> lines = LogMessages(InWork(ctx, L"MatchState.log"));
        Expect(lines.size() == 2 && lines[0] == kCoreLine, "both match log lines in MatchState.log");
    }
    Expect(GetFileAttributesW(blocked.c_str()) & FILE_ATTRIBUTE_DIRECTORY, "the folder left as it was");
}

// A library whose full file name does not fit the path limit: the name the system gives back
// is cut, perhaps inside a folder's name, so the add-on takes no directory from it. It runs
// with its defaults and writes no log anywhere: not beside itself, not in the folder the cut
// name would point to, not in the current folder.
SCENARIO(logs_path_too_long)
{
    LaySetProgress();
    const std::wstring outer = InWork(ctx, L"outer\\");
    // The cut name (259 characters) ends inside the inner folder's name.
    const size_t innerLength = MAX_PATH + 20 - outer.size();
    Expect(innerLength < 250, "a work dir short enough for the inner folder (%zu characters)", innerLength);
    const std::wstring inner = outer + std::wstring(innerLength, L'q') + L"\\";
    Expect(CreateDirectoryW(outer.c_str(), nullptr) && CreateDirectoryW(inner.c_str(), nullptr),
           "the nested folders (%lu)", GetLastError());
    const std::string off = "[Quellin]\r\nEnabled=0\r\n";
    WriteFileBytes(outer + L"Quellin.ini", off);
    WriteFileBytes(inner + L"Quellin.ini", off);
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring here = std::wstring(current) + L"\\";
    const bool logsHereBefore = FileExists(here + L"Quellin.log") || FileExists(here + L"MatchState.log");

    const std::wstring name = inner + L"Quellin.dll";
    Expect(name.size() > MAX_PATH, "a file name of more than %d characters, found %zu", MAX_PATH, name.size());
    Expect(CopyFileW(ctx.addonBuild.c_str(), name.c_str(), FALSE), "the add-on copied (%lu)", GetLastError());
    HMODULE addon = LoadLibraryW(name.c_str());
    Expect(addon != nullptr, "the add-on loaded from its long name (%lu)", GetLastError());
    wchar_t given[MAX_PATH];
    Expect(GetModuleFileNameW(addon, given, MAX_PATH) == MAX_PATH, "the system to fill the whole buffer");

    // The defaults: the numbers on, though both settings files say otherwise.
    const uint32_t site = Address(SITE_SET_PROGRESS);
    Expect(*reinterpret_cast<const uint8_t *>(site) == 0xE9, "SetProgress patched: the numbers on by default");
    Expect(PublishedRecord() != nullptr, "the match core published");
    PublishedRecord()->drawThroughDirect3D(&addon);  // a line the match log would get
    Sleep(300);
    for (const std::wstring &folder : {outer, inner})
        for (const wchar_t *log : {L"Quellin.log", L"Quellin.log.old", L"MatchState.log"})
            Expect(!FileExists(folder + log), "no %s in %s", Narrow(log).c_str(), Narrow(folder).c_str());
    Expect(logsHereBefore || (!FileExists(here + L"Quellin.log") && !FileExists(here + L"MatchState.log")),
           "no log in the current folder %s", Narrow(here).c_str());
}
