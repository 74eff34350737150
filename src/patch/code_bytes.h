#pragma once
#include <cstddef>
#include <cstdint>

// x86 encodings the patches write, as plain functions over addresses and bytes.

// E9 and the 32-bit displacement of a jump placed at `from` that lands on `to`.
void EncodeJump(uint8_t out[5], uint32_t from, uint32_t to);
// The displacement that a 5-byte call or jump at `site` needs to land on `to`.
uint32_t RelativeDisplacement(uint32_t site, uint32_t to);

// The trampoline: the displaced bytes, then a jump back to `resume`. Returns the bytes
// used, or 0 when `capacity` is too small.
size_t BuildTrampoline(uint8_t *out, size_t capacity, uint32_t trampolineAddress, const uint8_t *displaced,
                       size_t count, uint32_t resume);

// The aligned 8-byte window holding a site's first five bytes, so that the jump can be
// written by one locked 8-byte exchange. False when the five bytes cross the window.
bool JumpWindowAddress(uint32_t site, uint32_t *window);
// `window` as it reads now with E9 rel32 to `stub` written over the site's first five bytes.
uint64_t WindowWithJump(uint64_t window, uint32_t windowAddress, uint32_t site, uint32_t stub);

// The comparisons the patch mechanisms make before they change a place, over bytes already
// read: from memory by the add-on, from the executable's file by quellin-check.
bool CodeBytesMatch(const uint8_t *seen, const uint8_t *expected, size_t count);
// Five bytes at `site` are a call (E8) that lands on `target`.
bool CallLeadsTo(const uint8_t seen[5], uint32_t site, uint32_t target);
