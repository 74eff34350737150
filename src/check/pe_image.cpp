#include "check/pe_image.h"

#include <cstring>

#include "startup/format_bounded.h"

namespace {

constexpr uint32_t kScnCode = 0x20;
constexpr uint32_t kScnInitializedData = 0x40;
constexpr uint32_t kScnExecute = 0x20000000;
constexpr uint32_t kScnWrite = 0x80000000;
constexpr uint16_t kFileExecutable = 0x0002;
constexpr uint16_t kFileDll = 0x2000;
constexpr uint32_t kMaxImportDescriptors = 1024;
constexpr uint32_t kMaxImportsPerModule = 8192;

bool Read16(const uint8_t *data, size_t size, size_t at, uint16_t *value)
{
    if (at > size || size - at < 2)
        return false;
    *value = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    return true;
}

bool Read32(const uint8_t *data, size_t size, size_t at, uint32_t *value)
{
    if (at > size || size - at < 4)
        return false;
    std::memcpy(value, data + at, 4);
    return true;
}

// A section's span in memory: its virtual size, or its raw size when the linker left that 0.
uint32_t MappedSize(const PeSection &section)
{
    return section.virtualSize ? section.virtualSize : section.rawSize;
}

// A NUL-terminated text at an address of the image, cut to `size` - 1 characters.
bool ReadImageText(const PeImage &image, uint32_t address, char *out, size_t size)
{
    for (size_t i = 0; i + 1 < size; ++i) {
        uint8_t c;
        if (!ReadImage(image, address + static_cast<uint32_t>(i), &c, 1))
            return false;
        out[i] = static_cast<char>(c);
        if (!c)
            return true;
    }
    out[size - 1] = 0;
    return true;
}

} // namespace

PeError ReadPeImage(const uint8_t *data, size_t size, PeImage *image)
{
    std::memset(image, 0, sizeof *image);
    image->data = data;
    image->size = size;
    uint32_t pe;
    if (size < 64 || data[0] != 'M' || data[1] != 'Z' || !Read32(data, size, 0x3C, &pe))
        return PeError::NoDosHeader;
    if (pe > size || size - pe < 4 || std::memcmp(data + pe, "PE\0\0", 4) != 0)
        return PeError::NoPeHeader;
    uint16_t machine, sections, optionalSize, characteristics, magic;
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
    if (optionalSize < 96 || !Read32(data, size, optional + 28, &image->imageBase) ||
        !Read32(data, size, optional + 92, &directories))
        return PeError::TruncatedHeaders;
    // The import directory is the second entry; a table too short for it has none.
    if (directories >= 2 && optionalSize >= 96 + 16 &&
        (!Read32(data, size, optional + 96 + 8, &image->importRva) ||
         !Read32(data, size, optional + 96 + 12, &image->importSize)))
        return PeError::TruncatedHeaders;

    size_t table = optional + optionalSize;
    if (sections == 0 || sections > kMaxPeSections || table > size || (size - table) / 40 < sections)
        return PeError::BadSectionTable;
    image->sectionCount = sections;
    for (int i = 0; i < sections; ++i) {
        const uint8_t *entry = data + table + 40 * static_cast<size_t>(i);
        PeSection &section = image->sections[i];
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
    return "unreadable";
}

const PeSection *SectionAt(const PeImage &image, uint32_t address)
{
    uint32_t rva = address - image.imageBase;
    if (address < image.imageBase)
        return nullptr;
    for (int i = 0; i < image.sectionCount; ++i) {
        const PeSection &section = image.sections[i];
        if (rva - section.virtualAddress < MappedSize(section) && rva >= section.virtualAddress)
            return &section;
    }
    return nullptr;
}

bool IsCodeSection(const PeSection &section)
{
    return (section.characteristics & (kScnCode | kScnExecute)) != 0;
}

bool IsReadOnlyDataSection(const PeSection &section)
{
    return (section.characteristics & kScnInitializedData) && !(section.characteristics & (kScnExecute | kScnWrite));
}

bool ReadImage(const PeImage &image, uint32_t address, void *out, size_t count)
{
    const PeSection *section = SectionAt(image, address);
    if (!section)
        return false;
    uint32_t offset = address - image.imageBase - section->virtualAddress;
    if (count > MappedSize(*section) - offset)
        return false;
    auto *bytes = static_cast<uint8_t *>(out);
    for (size_t i = 0; i < count; ++i) {
        uint32_t at = offset + static_cast<uint32_t>(i);
        bytes[i] = at < section->rawSize ? image.data[section->rawOffset + at] : 0;
    }
    return true;
}

bool ReadImageWord(const PeImage &image, uint32_t address, uint32_t *value)
{
    uint8_t bytes[4];
    if (!ReadImage(image, address, bytes, 4))
        return false;
    std::memcpy(value, bytes, 4);
    return true;
}

ImportLookup FindImportSlot(const PeImage &image, uint32_t slotAddress, PeImportSlot *slot)
{
    if (!image.importRva)
        return ImportLookup::NotInImportTable;
    uint32_t base = image.imageBase;
    for (uint32_t d = 0; d < kMaxImportDescriptors; ++d) {
        uint32_t descriptor = base + image.importRva + 20 * d;
        uint32_t lookupRva, nameRva, tableRva;
        if (!ReadImageWord(image, descriptor, &lookupRva) || !ReadImageWord(image, descriptor + 12, &nameRva) ||
            !ReadImageWord(image, descriptor + 16, &tableRva))
            return ImportLookup::BrokenDirectory;
        if (!nameRva && !tableRva)
            return ImportLookup::NotInImportTable;
        uint32_t index = (slotAddress - (base + tableRva)) / 4;
        if (slotAddress < base + tableRva || (slotAddress - (base + tableRva)) % 4 || index >= kMaxImportsPerModule)
            continue;
        // The slot must lie within the table, before its terminating zero.
        uint32_t names = lookupRva ? lookupRva : tableRva;
        bool inTable = true;
        uint32_t entry = 0;
        for (uint32_t i = 0; i <= index; ++i) {
            if (!ReadImageWord(image, base + names + 4 * i, &entry))
                return ImportLookup::BrokenDirectory;
            if (!entry) {
                inTable = false;
                break;
            }
        }
        if (!inTable)
            continue;
        if (!ReadImageText(image, base + nameRva, slot->module, sizeof slot->module))
            return ImportLookup::BrokenDirectory;
        if (entry & 0x80000000u)
            FormatBounded(slot->function, sizeof slot->function, "ordinal %u", entry & 0xFFFFu);
        else if (!ReadImageText(image, base + entry + 2, slot->function, sizeof slot->function))
            return ImportLookup::BrokenDirectory;
        return ImportLookup::Found;
    }
    return ImportLookup::BrokenDirectory;
}
