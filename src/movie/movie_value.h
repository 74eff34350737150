#pragma once
#include <cstdint>

// The host's 16-byte value record for everything that crosses into a HUD movie.
enum MovieValueKind : uint32_t {
    kMovieNone = 0,
    kMovieBoolean = 2,
    kMovieNumber = 3,
    kMovieString = 4,
};

struct MovieValue {
    uint32_t kind;
    uint32_t reserved;
    union {
        struct {
            uint32_t word;
            uint32_t zero;
        } small;  // Boolean: 0 or 1; String: the pointer (32-bit host)
        double number;
        uint64_t raw;
    } payload;
};
static_assert(sizeof(MovieValue) == 16, "the host's value record is 16 bytes");

MovieValue &SetString(MovieValue &value, const char *text);
MovieValue &SetNumber(MovieValue &value, double number);
MovieValue &SetBoolean(MovieValue &value, bool flag);
MovieValue &Clear(MovieValue &value);
// True only for a Boolean whose first payload byte is nonzero.
bool IsTrue(const MovieValue &value);

// A slash path ("/global_abilities/global_btn02") in relative dot form
// ("global_abilities.global_btn02"), cut to the buffer. False unless the path begins with
// "/" and ends within `pathBytes`.
bool SlashToDotPath(const char *path, unsigned pathBytes, char *out, unsigned outBytes);
