// check_fixtures FOLDER: writes the synthetic executables that the tests of the quellin-check
// program run it on, natively and under Wine.
#include <cstdio>
#include <string>
#include <vector>

#include "synthetic_pe.h"

namespace {

bool Write(const std::string &path, const std::vector<uint8_t> &bytes)
{
    // Binary mode keeps a C run time on Windows from turning newline bytes into two. The folder
    // must exist, since fopen creates none.
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose may be what writes the last buffered bytes, so its result counts too; it stands first
    // so that the file is closed even after a short write.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_fixtures FOLDER\n");
        return 2;
    }
    SyntheticPe session = MatchingGame();
    session.RemoveSection(".data");
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } fixtures[] = {
        {"game.exe", MatchingGame().Build()},      {"ported.exe", PortedGame().Build()},
        {"session.exe", session.Build()},          {"other.exe", AnotherProgram().Build()},
        {"endless.exe", GameWithEndlessImports()},
    };
    // The first failure ends the run with 1 and leaves the files already written in place; a wrong
    // call gives 2 instead.
    for (const auto &fixture : fixtures) {
        std::string path = std::string(argv[1]) + "/" + fixture.name;
        if (!Write(path, fixture.bytes)) {
            std::fprintf(stderr, "check_fixtures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
