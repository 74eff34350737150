// quellin-check PATH\TO\DOW2.exe: reads the game's executable (never runs or loads it) and
// prints what Quellin will find in it. Exit status: 0 every feature will work, 1 some will
// not, 2 the file could not be read as a game executable.
#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "check/host_check.h"
#include "quellin_version.h"

namespace {

void PrintLine(void *, const char *text)
{
    std::printf("%s\n", text);
}

bool ReadWholeFile(std::FILE *file, std::vector<uint8_t> *data)
{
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

int Check(std::FILE *file)
{
    std::vector<uint8_t> data;
    if (!ReadWholeFile(file, &data)) {
        std::printf("cannot read the file\n");
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }
    return CheckExecutable(data.data(), data.size(), CheckOutput{PrintLine, nullptr});
}

int Usage()
{
    std::fprintf(stderr, "usage: quellin-check PATH\\TO\\DOW2.exe\n");
    return CHECK_NOT_A_GAME_EXECUTABLE;
}

} // namespace

#ifdef _WIN32
// Wide arguments: a game folder's name in any language opens; it is printed in the system's
// code page, a character that it lacks as "?".
int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return Usage();
    char path[1024];
    if (!WideCharToMultiByte(CP_ACP, 0, argv[1], -1, path, sizeof path, "?", nullptr))
        path[0] = 0;
    std::printf("quellin-check %s: %s\n", QUELLIN_VERSION, path);
    return Check(_wfopen(argv[1], L"rb"));
}
#else
int main(int argc, char **argv)
{
    if (argc != 2)
        return Usage();
    std::printf("quellin-check %s: %s\n", QUELLIN_VERSION, argv[1]);
    return Check(std::fopen(argv[1], "rb"));
}
#endif
