#pragma once
#include <cstddef>
#include <cstdint>

#include "check/pe_image.h"

// Where a place that differs may have gone in another build of the game. Every search is one
// pass over the sections or the import directory it looks through.

constexpr int kMaxAidPlaces = 5;
constexpr size_t kMaxAidCodeBytes = 16;

struct AidPlaces {
    uint32_t count;                       // every place found
    uint32_t addresses[kMaxAidPlaces];   // the first of them
};

struct AidCodePlace {
    uint32_t address;
    bool sameOperands;  // every byte as expected, the wildcards too
    uint8_t bytes[kMaxAidCodeBytes];
};
struct AidCode {
    uint32_t count;         // every place found
    uint32_t sameOperands;  // of them, the places with the expected operands
    uint32_t shown;
    AidCodePlace places[kMaxAidPlaces];  // those with the expected operands first, then the others
};

// Places in the code sections holding `count` (at most kMaxAidCodeBytes) bytes of `pattern`,
// the bytes of `wildcards` (bit i for byte i: the operands, which move with the code) taken
// as any.
AidCode FindCode(const PeImage &image, const uint8_t *pattern, size_t count, uint32_t wildcards);

// Calls (E8 and a displacement) in the code sections that land on `target`.
AidPlaces FindCallsTo(const PeImage &image, uint32_t target);

// Aligned 4-byte slots of the read-only data sections that hold `value`.
AidPlaces FindSlotsHolding(const PeImage &image, uint32_t value);

// The slots of `module`'s import address tables, and those among them that import
// `function` (null: none looked for). A name is matched as the game's code names the
// function: "World::Simulate" matches the decorated ?Simulate@World@@..., a bare name such as
// "EndScript" matches it in any class.
struct AidImports {
    bool readable;  // false: the import directory cannot be read or has no end
    AidPlaces named;
    uint32_t moduleSlots;
    uint32_t firstSlot;
    uint32_t lastSlot;
};
AidImports FindImports(const PeImage &image, const char *module, const char *function);

// An imported name as the code names it: "Scope::Function" for a decorated C++ name, the name
// itself otherwise; false for a name that is no plain function (an operator, a template).
bool ImportedFunctionName(const char *imported, char *out, size_t size);
