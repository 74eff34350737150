#pragma once
#include <cstddef>
#include <cstdint>

#include "check/pe_image.h"

// Where a place that differs may have gone in another build of the game.

constexpr int kMaxAidPlaces = 5;

struct AidPlaces {
    uint32_t count;                       // every place found
    uint32_t addresses[kMaxAidPlaces];   // the first of them
};

// Places in the code sections holding `count` bytes of `pattern`, the bytes of `wildcards`
// (bit i for byte i: the addresses and displacements, which move with the code) taken as any.
AidPlaces FindCode(const PeImage &image, const uint8_t *pattern, size_t count, uint32_t wildcards);

// Aligned 4-byte slots of the read-only data sections that hold `value`.
AidPlaces FindSlotsHolding(const PeImage &image, uint32_t value);
