/*
 * Searches a PeImage that ReadPeImage accepted for code patterns, calls, stored values and
 * imports, and returns the results by value. The two code searches share ForEachCodeSection and
 * scan file bytes directly, while FindImports collects its results through a WalkImports callback.
 * Totals keep counting after the fixed arrays are full, so a reader must limit its index to
 * kMaxAidPlaces.
 */
#include "check/porting_aid.h"

#include <cctype>
#include <cstring>

#include "startup/format_bounded.h"

namespace {

void Add(AidPlaces &places, uint32_t address)
{
    // With seven places found, count is 7 and addresses holds the first five.
    if (places.count < kMaxAidPlaces)
        places.addresses[places.count] = address;
    ++places.count;
}

bool MatchesAt(const uint8_t *bytes, const uint8_t *pattern, size_t count, uint32_t wildcards)
{
    for (size_t i = 0; i < count; ++i) {
        // For a call, E8 and four displacement bytes, wildcards 0x1E fixes byte 0 and leaves bytes
        // 1 to 4 open.
        if (!(wildcards >> i & 1) && bytes[i] != pattern[i])
            return false;
    }
    return true;
}

// The part of a section's raw data that is mapped.
uint32_t RawMapped(const PeSection &section)
{
    // File data past a nonzero virtual size is left out, since it would give addresses outside the
    // section.
    return section.virtualSize && section.virtualSize < section.rawSize ? section.virtualSize : section.rawSize;
}

// Calls `visit` with each code section's file data and its address.
template <typename Visit>
void ForEachCodeSection(const PeImage &image, Visit visit)
{
    // Sections are handed over one at a time, so a match that spans two of them is not found.
    for (int s = 0; s < image.sectionCount; ++s) {
        const PeSection &section = image.sections[s];
        if (IsCodeSection(section))
            visit(image.data + section.rawOffset, RawMapped(section), image.imageBase + section.virtualAddress);
    }
}

// "EndScript" names the function in any class; "World::Simulate" only in that one.
bool NamesFunction(const char *qualified, const char *wanted)
{
    size_t length = std::strlen(qualified), wantedLength = std::strlen(wanted);
    if (length < wantedLength || std::strcmp(qualified + length - wantedLength, wanted) != 0)
        return false;
    // The match must start the name or follow "::". "Simulate" fits "World::Simulate" but not
    // "PreSimulate", and the length test keeps both index reads inside the string.
    return length == wantedLength || (length >= wantedLength + 2 && qualified[length - wantedLength - 1] == ':' &&
                                      qualified[length - wantedLength - 2] == ':');
}

struct ImportSearch {
    const PeImage &image;
    const char *module;
    const char *function;
    AidImports found;
    // Remembers the verdict on the last module name, so that a run of slots from one DLL reads and
    // compares it once.
    uint32_t lastModuleName;
    bool lastModuleMatches;
};

bool VisitImport(void *context, const PeImportEntry &entry)
{
    auto *search = static_cast<ImportSearch *>(context);
    if (entry.moduleName != search->lastModuleName) {
        char module[64];
        search->lastModuleName = entry.moduleName;
        search->lastModuleMatches = ReadImageText(search->image, entry.moduleName, module, sizeof module) &&
                                    SameModuleName(module, search->module);
    }
    if (!search->lastModuleMatches)
        return true;
    AidImports &found = search->found;
    // The first slot is stored unconditionally, because firstSlot starts at 0 and no address would
    // be below it. Minimum and maximum are tracked since a module may have several tables, in any
    // order.
    if (!found.moduleSlots++ || entry.slot < found.firstSlot)
        found.firstSlot = entry.slot;
    if (entry.slot > found.lastSlot)
        found.lastSlot = entry.slot;
    char imported[128], qualified[256];
    if (search->function && ImportFunctionName(search->image, entry, imported, sizeof imported) &&
        ImportedFunctionName(imported, qualified, sizeof qualified) && NamesFunction(qualified, search->function))
        Add(found.named, entry.slot);
    // The walk goes on after a match, so the totals cover the whole directory.
    return true;
}

} // namespace

AidCode FindCode(const PeImage &image, const uint8_t *pattern, size_t count, uint32_t wildcards)
{
    AidCode code = {};
    // The limit also protects the copy into place.bytes, which has room for kMaxAidCodeBytes.
    if (count == 0 || count > kMaxAidCodeBytes)
        return code;
    // The first places of each kind, so that the expected operands can be listed first.
    AidCodePlace same[kMaxAidPlaces], other[kMaxAidPlaces];
    uint32_t others = 0;
    ForEachCodeSection(image, [&](const uint8_t *bytes, uint32_t size, uint32_t address) {
        // size >= count is tested first, as size - count would wrap in a shorter section.
        for (uint32_t at = 0; size >= count && at <= size - count; ++at) {
            if (!MatchesAt(bytes + at, pattern, count, wildcards))
                continue;
            bool exact = std::memcmp(bytes + at, pattern, count) == 0;
            // The chosen counter is both the next index in its array and the total for its kind.
            uint32_t &kind = exact ? code.sameOperands : others;
            if (kind < kMaxAidPlaces) {
                AidCodePlace &place = (exact ? same : other)[kind];
                place.address = address + at;
                place.sameOperands = exact;
                std::memcpy(place.bytes, bytes + at, count);
            }
            ++kind;
            ++code.count;
        }
    });
    // With two exact matches and six others, the list shows the two and then three others, while
    // count is 8.
    for (uint32_t i = 0; i < code.sameOperands && code.shown < kMaxAidPlaces; ++i)
        code.places[code.shown++] = same[i];
    for (uint32_t i = 0; i < others && code.shown < kMaxAidPlaces; ++i)
        code.places[code.shown++] = other[i];
    return code;
}

AidPlaces FindCallsTo(const PeImage &image, uint32_t target)
{
    AidPlaces places = {};
    ForEachCodeSection(image, [&](const uint8_t *bytes, uint32_t size, uint32_t address) {
        // Instructions are not decoded: each byte offset is tried, so an E8 inside another
        // instruction can match by chance.
        for (uint32_t at = 0; size >= 5 && at <= size - 5; ++at) {
            uint32_t displacement;
            std::memcpy(&displacement, bytes + at + 1, 4);
            // The displacement counts from the end of the five-byte call, and unsigned wrapping
            // covers backward calls: at 0x401000, 0xFFFFFEFB lands on 0x400F00.
            if (bytes[at] == 0xE8 && address + at + 5 + displacement == target)
                Add(places, address + at);
        }
    });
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
        // Steps by four from the section's start; a tail shorter than a word is skipped.
        for (uint32_t at = 0; at + 4 <= raw; at += 4) {
            uint32_t word;
            std::memcpy(&word, bytes + at, 4);
            if (word == value)
                Add(places, image.imageBase + section.virtualAddress + at);
        }
    }
    return places;
}

AidImports FindImports(const PeImage &image, const char *module, const char *function)
{
    ImportSearch search = {image, module, function, {}, 0, false};
    // After a broken walk, found still holds what was collected up to that point.
    search.found.readable = WalkImports(image, VisitImport, &search) != ImportWalk::Broken;
    return search.found;
}

bool ImportedFunctionName(const char *imported, char *out, size_t size)
{
    if (imported[0] != '?') {
        FormatBounded(out, size, "%s", imported);
        return true;
    }
    // ?Function@Inner@Outer@@...: the scopes from the innermost out, each ended by @, the
    // list by one more @. A special name, a template or a back reference is not followed.
    constexpr int kMaxParts = 8;
    const char *parts[kMaxParts];
    size_t lengths[kMaxParts];
    int count = 0;
    const char *at = imported + 1;
    // After each part, at stands just past its @, so another @ there ends the list.
    // "?Simulate@World@@" gives the parts Simulate and World.
    while (*at != '@') {
        // Operators and templates put a ? here and back references a digit, so the first character
        // is enough to refuse them.
        if (count == kMaxParts || !(std::isalpha(static_cast<unsigned char>(*at)) || *at == '_'))
            return false;
        const char *end = std::strchr(at, '@');
        if (!end)
            return false;
        parts[count] = at;
        lengths[count++] = static_cast<size_t>(end - at);
        at = end + 1;
    }
    if (!count || size == 0)
        return false;
    out[0] = '\0';
    // Written from the last part to the first, which puts the outermost scope in front:
    // "World::Simulate". The parts point into the decorated name without terminators, hence the
    // explicit lengths.
    for (int i = count - 1; i >= 0; --i) {
        size_t used = std::strlen(out);
        FormatBounded(out + used, size - used, "%s%.*s", i == count - 1 ? "" : "::", static_cast<int>(lengths[i]),
                      parts[i]);
    }
    return true;
}
