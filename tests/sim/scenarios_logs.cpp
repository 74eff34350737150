// The two logs: rotation of Quellin.log at start, logs that cannot be written.
#include <cstring>

#include "sim.h"

using namespace sim;

namespace {

const char kCoreLine[] = "match core v2: match state for the cooldown numbers (no clock, no Direct3D)";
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
