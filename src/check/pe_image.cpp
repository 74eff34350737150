/*
 * Parses the headers and section table of a PE32 file held in memory, then answers reads by
 * virtual address as if the image were mapped at its image base. ReadPeImage has to return
 * PeError::None before an image is used, because the later lookups rely on the section bounds it
 * checked. An address goes through SectionAt to ImageRunAt, which splits the rest of the section
 * into file bytes and zeros, and the reading functions copy from that run. WalkImports uses the
 * same reads to pass import entries to a callback, and FindImportSlot is one such walk. PeImage
 * borrows the file buffer, so the buffer must outlive it.
 */
#include "check/pe_image.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "startup/format_bounded.h"

namespace {

constexpr uint32_t kScnCode = 0x20;
constexpr uint32_t kScnInitializedData = 0x40;
constexpr uint32_t kScnExecute = 0x20000000;
constexpr uint32_t kScnWrite = 0x80000000;
// These two are tested against the characteristics of the file header, the ones above against
// those of a section header.
constexpr uint16_t kFileExecutable = 0x0002;
constexpr uint16_t kFileDll = 0x2000;

bool Read16(const uint8_t *data, size_t size, size_t at, uint16_t *value)
{
    // Testing at > size first keeps size - at from wrapping, and no sum at + 2 is formed that
    // could overflow. With size 10 and at 9, one byte is left and the read fails.
    if (at > size || size - at < 2)
        return false;
    *value = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    return true;
}

bool Read32(const uint8_t *data, size_t size, size_t at, uint32_t *value)
{
    if (at > size || size - at < 4)
        return false;
    // Copied rather than read through a pointer, since a file offset need not be aligned.
    std::memcpy(value, data + at, 4);
    return true;
}

// A section's span in memory: its virtual size, or its raw size when the linker left that 0.
uint32_t MappedSize(const PeSection &section)
{
    return section.virtualSize ? section.virtualSize : section.rawSize;
}

} // namespace

PeError ReadPeImage(const uint8_t *data, size_t size, PeImage *image)
{
    // Fields are filled in as the headers are read, so after an error the image is left partly
    // filled.
    std::memset(image, 0, sizeof *image);
    image->data = data;
    image->size = size;
    uint32_t pe;
    // The size test comes first so that data[0] and data[1] exist. The PE header offset at 0x3C
    // takes the last four of the 64 bytes.
    if (size < 64 || data[0] != 'M' || data[1] != 'Z' || !Read32(data, size, 0x3C, &pe))
        return PeError::NoDosHeader;
    if (pe > size || size - pe < 4 || std::memcmp(data + pe, "PE\0\0", 4) != 0)
        return PeError::NoPeHeader;
    uint16_t machine, sections, optionalSize, characteristics, magic;
    // The 20-byte file header follows the 4-byte signature, so its fields at 0, 2, 16 and 18 are
    // read at pe + 4, 6, 20 and 22.
    if (!Read16(data, size, pe + 4, &machine) || !Read16(data, size, pe + 6, &sections) ||
        !Read16(data, size, pe + 20, &optionalSize) || !Read16(data, size, pe + 22, &characteristics))
        return PeError::TruncatedHeaders;
    if (machine != 0x14C)
        return PeError::NotI386;
    size_t optional = pe + 24;
    if (!Read16(data, size, optional, &magic))
        return PeError::TruncatedHeaders;
    if (magic != 0x10B)
        return PeError::NotPe32;
    if (!(characteristics & kFileExecutable) || (characteristics & kFileDll))
        return PeError::NotExecutable;
    uint32_t directories;
    // 96 bytes is the fixed part of a PE32 optional header. The image base is at 28 and the number
    // of data directories at 92, with the 8-byte directories after them.
    if (optionalSize < 96 || !Read32(data, size, optional + 28, &image->imageBase) ||
        !Read32(data, size, optional + 92, &directories))
        return PeError::TruncatedHeaders;
    // The import directory is the second entry; a table too short for it has none.
    if (directories >= 2 && optionalSize >= 96 + 16 &&
        (!Read32(data, size, optional + 96 + 8, &image->importRva) ||
         !Read32(data, size, optional + 96 + 12, &image->importSize)))
        return PeError::TruncatedHeaders;

    // The table starts where the header's declared size ends, not after a fixed length. Dividing
    // the remaining bytes by 40 counts whole entries: 100 bytes hold two.
    size_t table = optional + optionalSize;
    if (sections == 0 || sections > kMaxPeSections || table > size || (size - table) / 40 < sections)
        return PeError::BadSectionTable;
    image->sectionCount = sections;
    for (int i = 0; i < sections; ++i) {
        const uint8_t *entry = data + table + 40 * static_cast<size_t>(i);
        PeSection &section = image->sections[i];
        // A name of eight characters has no terminator in the file, hence the ninth byte.
        std::memcpy(section.name, entry, 8);
        section.name[8] = 0;
        std::memcpy(&section.virtualSize, entry + 8, 4);
        std::memcpy(&section.virtualAddress, entry + 12, 4);
        std::memcpy(&section.rawSize, entry + 16, 4);
        std::memcpy(&section.rawOffset, entry + 20, 4);
        std::memcpy(&section.characteristics, entry + 36, 4);
        // No file data at all, whatever its raw size says: the loader maps zeros.
        if (section.rawOffset == 0)
            section.rawSize = 0;
        // ImageRunAt adds rawOffset to the data pointer without another check, so this test is
        // what keeps its file reads in bounds.
        if (section.rawSize && (section.rawOffset > size || size - section.rawOffset < section.rawSize))
            return PeError::SectionOutOfFile;
    }
    return PeError::None;
}

const char *PeErrorText(PeError error)
{
    switch (error) {
    case PeError::None:
        return "a PE32 i386 executable";
    case PeError::NoDosHeader:
        return "not an executable: no MZ header";
    case PeError::NoPeHeader:
        return "not a Windows executable: no PE header where the MZ header points";
    case PeError::NotI386:
        return "not a 32-bit x86 (i386) executable";
    case PeError::NotPe32:
        return "not a PE32 executable (a 64-bit or unknown optional header)";
    case PeError::NotExecutable:
        return "not a program: a DLL or an object that is not an executable image";
    case PeError::TruncatedHeaders:
        return "the file is cut off inside its headers";
    case PeError::BadSectionTable:
        return "the section table is empty, absurdly long or runs past the end of the file";
    case PeError::SectionOutOfFile:
        return "a section's data runs past the end of the file (truncated?)";
    }
    // Reached for a value outside the enumeration, as the switch handles each enumerator.
    return "unreadable";
}

// Sections are tried in table order, so the first match wins if two overlap. The result points
// into the image.
const PeSection *SectionAt(const PeImage &image, uint32_t address)
{
    uint32_t rva = address - image.imageBase;
    if (address < image.imageBase)
        return nullptr;
    for (int i = 0; i < image.sectionCount; ++i) {
        const PeSection &section = image.sections[i];
        // Comparing the distance from the start avoids computing an end address that could
        // overflow. With a start of 0x1000 and a size of 0x200, 0x11FF is inside and 0x1200 is
        // not.
        if (rva - section.virtualAddress < MappedSize(section) && rva >= section.virtualAddress)
            return &section;
    }
    return nullptr;
}

bool IsCodeSection(const PeSection &section)
{
    // Either flag is enough.
    return (section.characteristics & (kScnCode | kScnExecute)) != 0;
}

bool IsReadOnlyDataSection(const PeSection &section)
{
    return (section.characteristics & kScnInitializedData) && !(section.characteristics & (kScnExecute | kScnWrite));
}

bool ImageRunAt(const PeImage &image, uint32_t address, ImageRun *run)
{
    const PeSection *section = SectionAt(image, address);
    if (!section)
        return false;
    uint32_t offset = address - image.imageBase - section->virtualAddress;
    run->mapped = MappedSize(*section) - offset;
    // Raw data may be longer than the mapped span, so it is clamped. With raw size 0x400, virtual
    // size 0x210 and offset 0x200, mapped and inFile are both 0x10.
    run->inFile = offset < section->rawSize ? std::min(section->rawSize - offset, run->mapped) : 0;
    run->bytes = run->inFile ? image.data + section->rawOffset + offset : nullptr;
    return true;
}

namespace {

// `count` bytes from `at` bytes into a run, zeros past its file data; false past its end.
bool ReadRun(const ImageRun &run, uint32_t at, void *out, size_t count)
{
    if (at > run.mapped || count > run.mapped - at)
        return false;
    auto *bytes = static_cast<uint8_t *>(out);
    // With inFile 6, at 4 and count 4, two bytes come from the file and two are zeros. A run
    // without file data has a null bytes pointer, which the test below keeps out of memcpy.
    size_t fromFile = at < run.inFile ? std::min<size_t>(count, run.inFile - at) : 0;
    if (fromFile)
        std::memcpy(bytes, run.bytes + at, fromFile);
    std::memset(bytes + fromFile, 0, count - fromFile);
    return true;
}

uint32_t Word(const uint8_t *bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

} // namespace

bool ReadImage(const PeImage &image, uint32_t address, void *out, size_t count)
{
    ImageRun run;
    return ImageRunAt(image, address, &run) && ReadRun(run, 0, out, count);
}

bool ReadImageWord(const PeImage &image, uint32_t address, uint32_t *value)
{
    uint8_t bytes[4];
    if (!ReadImage(image, address, bytes, 4))
        return false;
    *value = Word(bytes);
    return true;
}

bool ReadImageText(const PeImage &image, uint32_t address, char *out, size_t size)
{
    ImageRun run;
    if (!size || !ImageRunAt(image, address, &run))
        return false;
    // Leaves room for the terminator: with size 4, "hello" becomes "hel" and the result is still
    // true. On false, out may hold characters without a terminator.
    for (size_t i = 0; i + 1 < size; ++i) {
        if (i >= run.mapped)
            return false;
        char c = i < run.inFile ? static_cast<char>(run.bytes[i]) : '\0';
        out[i] = c;
        if (!c)
            return true;
    }
    out[size - 1] = 0;
    return true;
}

ImportWalk WalkImports(const PeImage &image, bool (*visit)(void *context, const PeImportEntry &entry), void *context)
{
    // An image without an import directory counts as fully walked, not as broken.
    if (!image.importRva)
        return ImportWalk::Ended;
    uint32_t base = image.imageBase;
    // Shared by all descriptors. Each word read costs one, a table's terminating zero included.
    uint32_t budget = kMaxImportEntries;
    for (uint32_t d = 0; d < kMaxImportDescriptors; ++d) {
        uint8_t descriptor[20];
        if (!ReadImage(image, base + image.importRva + 20 * d, descriptor, sizeof descriptor))
            return ImportWalk::Broken;
        uint32_t lookupRva = Word(descriptor), nameRva = Word(descriptor + 12), tableRva = Word(descriptor + 16);
        // The directory ends at a descriptor with both fields zero; importSize plays no part.
        if (!nameRva && !tableRva)
            return ImportWalk::Ended;
        // The name table, read on through the run of its section until its terminating zero.
        uint32_t names = base + (lookupRva ? lookupRva : tableRva);
        ImageRun run;
        uint32_t runStart = names;
        if (!ImageRunAt(image, names, &run))
            return ImportWalk::Broken;
        for (uint32_t i = 0;; ++i) {
            if (budget-- == 0)
                return ImportWalk::Broken;
            uint32_t at = names + 4 * i;
            uint8_t word[4];
            if (!ReadRun(run, at - runStart, word, 4)) {
                // The next section may go on where this one ends.
                runStart = at;
                // A word that straddles the end of a section fails here too, because all four
                // bytes must lie in one run.
                if (!ImageRunAt(image, at, &run) || !ReadRun(run, 0, word, 4))
                    return ImportWalk::Broken;
            }
            uint32_t lookup = Word(word);
            if (!lookup)
                break;
            // The name table and the address table run in parallel, so index i serves both. With
            // base 0x400000, tableRva 0x2000 and i 3, the slot is 0x40200C.
            if (!visit(context, PeImportEntry{base + tableRva + 4 * i, base + nameRva, lookup}))
                return ImportWalk::Stopped;
        }
    }
    // No terminating descriptor turned up within the limit.
    return ImportWalk::Broken;
}

bool SameModuleName(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // The loop stops at the end of the shorter name, so this is true when both ended together.
    return *a == *b;
}

bool ImportFunctionName(const PeImage &image, const PeImportEntry &entry, char *out, size_t size)
{
    // The top bit marks an import by number, kept in the low 16 bits: 0x80000011 gives "ordinal
    // 17".
    if (entry.lookup & 0x80000000u) {
        FormatBounded(out, size, "ordinal %u", entry.lookup & 0xFFFFu);
        return true;
    }
    // Skips the two-byte hint in front of the name.
    return ReadImageText(image, image.imageBase + entry.lookup + 2, out, size);
}

namespace {

struct SlotSearch {
    uint32_t slot;
    PeImportEntry found;
    bool isFound;
};

// Returning false on a match ends the walk, so the first entry for the slot is kept.
bool VisitForSlot(void *context, const PeImportEntry &entry)
{
    auto *search = static_cast<SlotSearch *>(context);
    if (entry.slot != search->slot)
        return true;
    search->found = entry;
    search->isFound = true;
    return false;
}

} // namespace

ImportLookup FindImportSlot(const PeImage &image, uint32_t slotAddress, PeImportSlot *slot)
{
    SlotSearch search = {slotAddress, {}, false};
    // A slot found before a damaged part of the directory still counts, since the walk stops
    // without reaching the damage.
    if (WalkImports(image, VisitForSlot, &search) == ImportWalk::Broken)
        return ImportLookup::BrokenDirectory;
    if (!search.isFound)
        return ImportLookup::NotInImportTable;
    if (!ReadImageText(image, search.found.moduleName, slot->module, sizeof slot->module) ||
        !ImportFunctionName(image, search.found, slot->function, sizeof slot->function))
        return ImportLookup::BrokenDirectory;
    return ImportLookup::Found;
}
