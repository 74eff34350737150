// quellin-check PATH\TO\DOW2.exe: reads the game's executable (never runs or loads it) and
// prints what Quellin will find in it and what each of its features will do.
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "check/check_file.h"
#include "check/host_check.h"
#include "quellin_version.h"

namespace {

// Beyond the check's own statuses: the output could not be written whole (a full disk).
constexpr int kOutputFailed = 3;

const char kUsage[] =
    "usage: quellin-check PATH\\TO\\DOW2.exe\n"
    "Reads the game's executable (it never runs it) and says what the Quellin add-on will do\n"
    "with it: the places of DOW2.exe 3.19 it uses, each feature's verdict, and the lines the\n"
    "add-on will write to its logs.\n"
    "Exit status: 0 every feature will work, 1 some will not, 2 the file is not DOW2.exe 3.19\n"
    "or cannot be read, 3 this output could not be written.\n";

void PrintLine(void *, const char *text)
{
    std::printf("%s\n", text);
}

int Check(const CheckPathChar *path)
{
    CheckFile file;
    char reason[kCheckReasonChars];
    if (!OpenCheckFile(path, &file, reason)) {
        std::printf("cannot read the file: %s\n", reason);
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }
    int status = CheckExecutable(file.data, file.size, CheckOutput{PrintLine, nullptr});
    CloseCheckFile(&file);
    return status;
}

// What was printed must have reached its file: a full disk is not a verdict.
int Finish(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    std::fprintf(stderr, "quellin-check: the output could not be written: %s\n", std::strerror(errno));
    return kOutputFailed;
}

template <typename Char>
bool AsksForHelp(const Char *argument)
{
    static const char *const kAsks[] = {"--help", "-h", "/?", "-?"};
    for (const char *ask : kAsks) {
        size_t i = 0;
        while (ask[i] && argument[i] == static_cast<Char>(ask[i]))
            ++i;
        if (!ask[i] && !argument[i])
            return true;
    }
    return false;
}

// The status to end with at once (the usage: asked for, or no single path given), or -1 to
// check the one path.
template <typename Char>
int Arguments(int argc, Char **argv)
{
    if (argc == 2 && AsksForHelp(argv[1])) {
        std::fputs(kUsage, stdout);
        return CHECK_EVERY_FEATURE_WORKS;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }
    return -1;
}

} // namespace

#ifdef _WIN32
// Wide arguments: a game folder's name in any language opens; it is printed in the system's
// code page, a character that it lacks as "?".
int wmain(int argc, wchar_t **argv)
{
    int status = Arguments(argc, argv);
    if (status >= 0)
        return Finish(status);
    char path[1024];
    if (!WideCharToMultiByte(CP_ACP, 0, argv[1], -1, path, sizeof path, "?", nullptr))
        path[0] = 0;
    std::printf("quellin-check %s: %s\n", QUELLIN_VERSION, path);
    return Finish(Check(argv[1]));
}
#else
int main(int argc, char **argv)
{
    int status = Arguments(argc, argv);
    if (status >= 0)
        return Finish(status);
    std::printf("quellin-check %s: %s\n", QUELLIN_VERSION, argv[1]);
    return Finish(Check(argv[1]));
}
#endif
