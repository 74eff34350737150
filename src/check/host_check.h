#pragma once
#include <cstddef>
#include <cstdint>

// quellin-check: what the add-on will find at every row of the host profile in a
// DOW2.exe on disk, once the game is loaded at its image base, what each feature will do
// with it, and the lines each feature will write for it.

enum CheckStatus {
    CHECK_EVERY_FEATURE_WORKS = 0,
    CHECK_SOME_FEATURE_FAILS = 1,
    CHECK_NOT_A_GAME_EXECUTABLE = 2,  // not a PE32 i386 program at the game's image base, or not DOW2.exe at all
};

// The longest line the check prints, terminator included.
constexpr size_t kCheckLineChars = 1024;

struct CheckOutput {
    void (*line)(void *context, const char *text);
    void *context;
};

CheckStatus CheckExecutable(const uint8_t *data, size_t size, const CheckOutput &output);
