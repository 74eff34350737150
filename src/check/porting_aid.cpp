#include "check/porting_aid.h"

#include <cstring>

namespace {

void Add(AidPlaces &places, uint32_t address)
{
    if (places.count < kMaxAidPlaces)
        places.addresses[places.count] = address;
    ++places.count;
}

bool MatchesAt(const uint8_t *bytes, const uint8_t *pattern, size_t count, uint32_t wildcards)
{
    for (size_t i = 0; i < count; ++i) {
        if (!(wildcards >> i & 1) && bytes[i] != pattern[i])
            return false;
    }
    return true;
}

// The part of a section's raw data that is mapped.
uint32_t RawMapped(const PeSection &section)
{
    return section.virtualSize && section.virtualSize < section.rawSize ? section.virtualSize : section.rawSize;
}

} // namespace

AidPlaces FindCode(const PeImage &image, const uint8_t *pattern, size_t count, uint32_t wildcards)
{
    AidPlaces places = {};
    for (int s = 0; s < image.sectionCount; ++s) {
        const PeSection &section = image.sections[s];
        uint32_t raw = RawMapped(section);
        if (!IsCodeSection(section) || raw < count)
            continue;
        const uint8_t *bytes = image.data + section.rawOffset;
        for (uint32_t at = 0; at + count <= raw; ++at) {
            if (MatchesAt(bytes + at, pattern, count, wildcards))
                Add(places, image.imageBase + section.virtualAddress + at);
        }
    }
    return places;
}

AidPlaces FindSlotsHolding(const PeImage &image, uint32_t value)
{
    AidPlaces places = {};
    for (int s = 0; s < image.sectionCount; ++s) {
        const PeSection &section = image.sections[s];
        if (!IsReadOnlyDataSection(section))
            continue;
        uint32_t raw = RawMapped(section);
        const uint8_t *bytes = image.data + section.rawOffset;
        for (uint32_t at = 0; at + 4 <= raw; at += 4) {
            uint32_t word;
            std::memcpy(&word, bytes + at, 4);
            if (word == value)
                Add(places, image.imageBase + section.virtualAddress + at);
        }
    }
    return places;
}
