// quellin-check PATH\TO\DOW2.exe: reads the game's executable (never runs or loads it) and
// prints what Quellin will find in it. Exit status: 0 every feature will work, 1 some will
// not, 2 the file could not be read as a game executable.
#include <cstdio>
#include <vector>

#include "check/host_check.h"
#include "quellin_version.h"

namespace {

void PrintLine(void *, const char *text)
{
    std::printf("%s\n", text);
}

bool ReadWholeFile(const char *path, std::vector<uint8_t> *data)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data->insert(data->end(), buffer, buffer + got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quellin-check PATH\\TO\\DOW2.exe\n");
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }
    std::printf("quellin-check %s: %s\n", QUELLIN_VERSION, argv[1]);
    std::vector<uint8_t> data;
    if (!ReadWholeFile(argv[1], &data)) {
        std::printf("cannot read %s\n", argv[1]);
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }
    return CheckExecutable(data.data(), data.size(), CheckOutput{PrintLine, nullptr});
}
