/*
 * Fills and reads the value records passed to movies, and converts clip paths. Each setter clears
 * all 16 bytes first, so unused fields hold zero and not leftovers.
 */
#include "movie/movie_value.h"

#include <cstring>

MovieValue &Clear(MovieValue &value)
{
    std::memset(&value, 0, sizeof value);
    return value;
}

MovieValue &SetString(MovieValue &value, const char *text)
{
    Clear(value);
    value.kind = kMovieString;
    value.payload.small.word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
    return value;
}

MovieValue &SetNumber(MovieValue &value, double number)
{
    Clear(value);
    value.kind = kMovieNumber;
    value.payload.number = number;
    return value;
}

MovieValue &SetBoolean(MovieValue &value, bool flag)
{
    Clear(value);
    value.kind = kMovieBoolean;
    value.payload.small.word = flag ? 1 : 0;
    return value;
}

bool IsTrue(const MovieValue &value)
{
    uint8_t first;
    std::memcpy(&first, &value.payload, 1);
    return value.kind == kMovieBoolean && first != 0;
}

bool SlashToDotPath(const char *path, unsigned pathBytes, char *out, unsigned outBytes)
{
    // The terminator must lie within pathBytes, as the loop below stops only there or when the
    // output is full.
    if (outBytes == 0 || pathBytes == 0 || path[0] != '/' || !std::memchr(path, '\0', pathBytes))
        return false;
    unsigned at = 0;
    // One byte stays free for the terminator: with outBytes 4, "/a/bcd" becomes "a.b".
    for (const char *from = path + 1; *from != '\0' && at + 1 < outBytes; ++from)
        out[at++] = *from == '/' ? '.' : *from;
    out[at] = '\0';
    return true;
}
