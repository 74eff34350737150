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

// The bytes of the mapped image from an address to the end of its section: `inFile` of them
// from the file at `bytes`, then zeros up to `mapped` in all.
struct ImageRun {
    const uint8_t *bytes;
    uint32_t inFile;
    uint32_t mapped;
};
bool ImageRunAt(const PeImage &image, uint32_t address, ImageRun *run);

// `count` bytes from `address` as the mapped image holds them (zeros past a section's raw
// data); false unless all of them lie in one section.
bool ReadImage(const PeImage &image, uint32_t address, void *out, size_t count);
bool ReadImageWord(const PeImage &image, uint32_t address, uint32_t *value);
// A NUL-terminated text at an address, cut to `size` - 1 characters; false when the section
// ends before its terminator.
bool ReadImageText(const PeImage &image, uint32_t address, char *out, size_t size);

// The import directory, walked in one pass over at most kMaxImportEntries slots in all,
// however its descriptors point (several at one table, tables that never end).
constexpr uint32_t kMaxImportDescriptors = 1024;
constexpr uint32_t kMaxImportEntries = 65536;

// One slot of an import address table, as the directory describes it.
struct PeImportEntry {
    uint32_t slot;        // the slot's address
    uint32_t moduleName;  // address of the DLL's name
    uint32_t lookup;      // the name table's word: an ordinal (top bit) or the address of a hint and name, less the image base
};
enum class ImportWalk { Ended, Stopped, Broken };
// Calls `visit` for every slot in the directory's order until it returns false (Stopped);
// Broken when a descriptor or a name table cannot be read, or the bounds are reached.
ImportWalk WalkImports(const PeImage &image, bool (*visit)(void *context, const PeImportEntry &entry), void *context);

// What the import directory says of an import address table slot.
struct PeImportSlot {
    char module[64];    // the DLL the slot's table belongs to
    char function[128]; // the imported name, or "ordinal N"
};
enum class ImportLookup { Found, NotInImportTable, BrokenDirectory };
ImportLookup FindImportSlot(const PeImage &image, uint32_t slotAddress, PeImportSlot *slot);
// DLL names compare as Windows compares them, without regard to case.
bool SameModuleName(const char *a, const char *b);
// The imported name of an entry, or "ordinal N"; false when the name cannot be read.
bool ImportFunctionName(const PeImage &image, const PeImportEntry &entry, char *out, size_t size);
