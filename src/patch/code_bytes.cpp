/*
 * Computes jump bytes, trampolines and patch windows in the caller's buffers and compares bytes
 * already read; changing the host's code is left to the callers.
 */
#include "patch/code_bytes.h"

#include <cstring>

uint32_t RelativeDisplacement(uint32_t site, uint32_t to)
{
    // Counted from the end of the 5-byte instruction, modulo 2^32, so backward jumps work too:
    // from 0x1000 to 0x0F00 gives 0xFFFFFEFB.
    return to - (site + 5);
}

void EncodeJump(uint8_t out[5], uint32_t from, uint32_t to)
{
    uint32_t displacement = RelativeDisplacement(from, to);
    out[0] = 0xE9;
    std::memcpy(out + 1, &displacement, 4);
}

size_t BuildTrampoline(uint8_t *out, size_t capacity, uint32_t trampolineAddress, const uint8_t *displaced,
                       size_t count, uint32_t resume)
{
    if (capacity < count + 5)
        return 0;
    if (count > 0)  // memcpy wants a valid source even for nothing
        std::memcpy(out, displaced, count);
    // The displaced bytes were copied unchanged, so they must not contain an operand relative to
    // their own address.
    EncodeJump(out + count, trampolineAddress + static_cast<uint32_t>(count), resume);
    return count + 5;
}

bool JumpWindowAddress(uint32_t site, uint32_t *window)
{
    *window = site & ~7u;
    // Offsets 0 to 3 leave room for five bytes in eight: 0x4A08F3 is at offset 3 and just fits.
    return site - *window <= 3;
}

uint64_t WindowWithJump(uint64_t window, uint32_t windowAddress, uint32_t site, uint32_t stub)
{
    uint8_t bytes[8];
    std::memcpy(bytes, &window, 8);
    EncodeJump(bytes + (site - windowAddress), site, stub);
    std::memcpy(&window, bytes, 8);
    return window;
}

bool CodeBytesMatch(const uint8_t *seen, const uint8_t *expected, size_t count)
{
    return std::memcmp(seen, expected, count) == 0;
}

bool CallLeadsTo(const uint8_t seen[5], uint32_t site, uint32_t target)
{
    uint32_t displacement;
    std::memcpy(&displacement, seen + 1, 4);
    return seen[0] == 0xE8 && displacement == RelativeDisplacement(site, target);
}
