#pragma once
#include <cstddef>
#include <cstdint>

// A Windows executable read from its file, never loaded: the headers, the section table and
// what each virtual address holds once the image is mapped at its image base. Every read is
// bounded by the file; a malformed file gives an error, never a read outside it.

constexpr int kMaxPeSections = 96;

struct PeSection {
    char name[9];
    uint32_t virtualAddress;  // relative to the image base
    uint32_t virtualSize;
    uint32_t rawOffset;
    uint32_t rawSize;
    uint32_t characteristics;
};

struct PeImage {
    const uint8_t *data;
    size_t size;
    uint32_t imageBase;
    uint32_t importRva;
    uint32_t importSize;
    int sectionCount;
    PeSection sections[kMaxPeSections];
};

enum class PeError {
    None,
    NoDosHeader,     // shorter than the DOS header, or no "MZ"
    NoPeHeader,      // the PE header offset points outside the file, or no "PE\0\0"
    NotI386,
    NotPe32,         // the optional header is not the 32-bit one
    NotExecutable,   // not an executable image, or a DLL
    TruncatedHeaders,
    BadSectionTable, // no sections, too many, or the table runs past the file
    SectionOutOfFile // a section's raw data runs past the file
};

PeError ReadPeImage(const uint8_t *data, size_t size, PeImage *image);
const char *PeErrorText(PeError error);

// The section whose mapped span holds the virtual address, or null.
const PeSection *SectionAt(const PeImage &image, uint32_t address);
bool IsCodeSection(const PeSection &section);
bool IsReadOnlyDataSection(const PeSection &section);

// `count` bytes from `address` as the mapped image holds them (zeros past a section's raw
// data); false unless all of them lie in one section.
bool ReadImage(const PeImage &image, uint32_t address, void *out, size_t count);
bool ReadImageWord(const PeImage &image, uint32_t address, uint32_t *value);

// What the import directory says of an import address table slot.
struct PeImportSlot {
    char module[64];    // the DLL the slot's table belongs to
    char function[128]; // the imported name, or "ordinal N"
};
enum class ImportLookup { Found, NotInImportTable, BrokenDirectory };
ImportLookup FindImportSlot(const PeImage &image, uint32_t slotAddress, PeImportSlot *slot);
