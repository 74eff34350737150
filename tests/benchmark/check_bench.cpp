// The time quellin-check takes over the tests' synthetic executables, the one with an endless
// import directory among them: the best of ten runs each, in milliseconds, with the file's
// size (run by scripts/benchmark.sh).
#include <chrono>
#include <cstdio>
#include <vector>

#include "check/host_check.h"
#include "synthetic_pe.h"

int main()
{
    const struct {
        const char *name;
        std::vector<uint8_t> file;
    } files[] = {
        {"the game matching every place", MatchingGame().Build()},
        {"the game as another build holds it", PortedGame().Build()},
        {"the game with an endless import directory", GameWithEndlessImports()},
    };
    for (const auto &file : files) {
        double best = 1e9;
        CheckStatus status = CHECK_NOT_A_GAME_EXECUTABLE;
        for (int run = 0; run < 10; ++run) {
            auto start = std::chrono::steady_clock::now();
            status = CheckExecutable(file.file.data(), file.file.size(), CheckOutput{[](void *, const char *) {}, nullptr});
            std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best = took.count() < best ? took.count() : best;
        }
        std::printf("check %s (%zu KB): %.2f ms, status %d\n", file.name, file.file.size() / 1024, best, status);
    }
    return 0;
}
