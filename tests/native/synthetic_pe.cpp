/*
 * Turns a description of a PE32 file, held as sections and imports at virtual addresses, into the
 * bytes of the file. Sections come first, then Put fills them, and an address outside them throws
 * std::logic_error. Build writes the import directory into the section bytes of a copy, then lays
 * out headers, section table and raw data. The functions at the end fill such descriptions for the
 * tests: the game with its host places, a changed game, an unrelated program and a game with a
 * huge import directory.
 */
#include "synthetic_pe.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "patch/host_profile.h"

namespace {

constexpr uint32_t kFileAlignment = 0x200;
// The section table starts at 0x138, which leaves 0x2C8 bytes, enough for 17 entries of 40 bytes.
// Build throws beyond that.
constexpr uint32_t kHeaderSize = 0x400;

// Overwrites bytes that must already exist; the vector is not grown. The copy takes the machine's
// byte order, which matches the file's on a little-endian host.
void Word16(std::vector<uint8_t> &out, size_t at, uint16_t value)
{
    std::memcpy(&out[at], &value, 2);
}

void Word32(std::vector<uint8_t> &out, size_t at, uint32_t value)
{
    std::memcpy(&out[at], &value, 4);
}

// Rounds up to a multiple: 0x201 with 0x200 gives 0x400, while 0 and exact multiples stay as they
// are.
uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

std::vector<uint8_t> Text(const std::string &text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

} // namespace

// A new section has no raw bytes, so it takes no room in the file until something is put there.
// The order of the calls is the order of the section table, and the first section also supplies
// the entry point.
void SyntheticPe::Section(const std::string &name, uint32_t address, uint32_t virtualSize, uint32_t flags)
{
    sections.push_back({name, address, virtualSize, flags, {}});
}

// Removes the first section of that name. Imports are left as they are, so a table that lay in the
// section makes Build throw.
void SyntheticPe::RemoveSection(const std::string &name)
{
    for (size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].name == name) {
            sections.erase(sections.begin() + static_cast<long>(i));
            return;
        }
    }
    throw std::logic_error("no section " + name);
}

// The reference points into the vector and is no longer valid once a section is added, removed or
// split.
SyntheticSection &SyntheticPe::SectionNamed(const std::string &name)
{
    for (SyntheticSection &section : sections) {
        if (section.name == name)
            return section;
    }
    throw std::logic_error("no section " + name);
}

void SyntheticPe::SplitOut(uint32_t address, uint32_t size, const std::string &name, uint32_t flags)
{
    for (size_t i = 0; i < sections.size(); ++i) {
        // A copy, because the parts are still cut from it while the list is being replaced.
        SyntheticSection whole = sections[i];
        // The range must lie within one section; one that crosses a border matches none and ends
        // in the exception.
        if (address < whole.address || address + size > whole.address + whole.virtualSize)
            continue;
        // The raw bytes may end before the piece does. With 0x30 raw bytes and a cut of 0x20 at
        // offset 0x20, the front gets 0x20 bytes, the middle 0x10 and the rear none.
        auto piece = [&](const std::string &pieceName, uint32_t from, uint32_t to, uint32_t pieceFlags) {
            SyntheticSection part{pieceName, from, to - from, pieceFlags, {}};
            size_t begin = from - whole.address, end = to - whole.address;
            if (begin < whole.raw.size())
                part.raw.assign(whole.raw.begin() + static_cast<long>(begin),
                                whole.raw.begin() + static_cast<long>(std::min(end, whole.raw.size())));
            return part;
        };
        // A cut flush with an edge makes no empty part on that side. The front keeps the old name
        // and the rear gets a "b" after it, so after a cut at the very start the old name is gone.
        std::vector<SyntheticSection> parts;
        if (address > whole.address)
            parts.push_back(piece(whole.name, whole.address, address, whole.characteristics));
        parts.push_back(piece(name, address, address + size, flags));
        if (address + size < whole.address + whole.virtualSize)
            parts.push_back(piece(whole.name + "b", address + size, whole.address + whole.virtualSize,
                                  whole.characteristics));
        // The parts take the place of the whole, so the order of the sections is kept.
        sections.erase(sections.begin() + static_cast<long>(i));
        sections.insert(sections.begin() + static_cast<long>(i), parts.begin(), parts.end());
        return;
    }
    throw std::logic_error("no section holds the bytes to split out");
}

void SyntheticPe::GiveSlotTo(uint32_t slot, const std::string &module, const std::string &function)
{
    for (size_t i = 0; i < imports.size(); ++i) {
        SyntheticImport whole = imports[i];
        // The slot must be one of the table's functions and start on a 4-byte step from its
        // beginning.
        if (slot < whole.table || slot >= whole.table + 4 * whole.functions.size() || (slot - whole.table) % 4)
            continue;
        // For a table at 0x1000 and slot 0x1008 the index is 2: functions 0 and 1 stay, the new
        // table stands at 0x1008, and the rest goes on at 0x100C with function 3.
        auto index = static_cast<long>((slot - whole.table) / 4);
        std::vector<SyntheticImport> parts;
        if (index > 0)
            parts.push_back({whole.module, whole.table, {whole.functions.begin(), whole.functions.begin() + index}});
        parts.push_back({module, slot, {function}});
        if (index + 1 < static_cast<long>(whole.functions.size()))
            parts.push_back({whole.module, slot + 4, {whole.functions.begin() + index + 1, whole.functions.end()}});
        imports.erase(imports.begin() + static_cast<long>(i));
        imports.insert(imports.begin() + static_cast<long>(i), parts.begin(), parts.end());
        return;
    }
    throw std::logic_error("no import table holds the slot");
}

// The bytes must fit wholly within the virtual size of one section. Raw data grows just as far as
// needed, and a gap before the new bytes is filled with zeros.
void SyntheticPe::Put(uint32_t address, const std::vector<uint8_t> &bytes)
{
    for (SyntheticSection &section : sections) {
        if (address >= section.address && address + bytes.size() <= section.address + section.virtualSize) {
            size_t at = address - section.address;
            if (section.raw.size() < at + bytes.size())
                section.raw.resize(at + bytes.size());
            std::memcpy(&section.raw[at], bytes.data(), bytes.size());
            return;
        }
    }
    throw std::logic_error("no section holds the address");
}

void SyntheticPe::PutWord(uint32_t address, uint32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    Put(address, bytes);
}

std::vector<uint8_t> SyntheticPe::Build() const
{
    // The import directory goes into a copy, so that Build leaves the description as it was.
    SyntheticPe pe = *this;
    uint32_t importDirectory = 0;
    if (!imports.empty()) {
        importDirectory = importTables;
        // The descriptors take 20 bytes each, with one more for the zero entry that ends them.
        // Behind them each module lays its lookup table, its name and its function names. For
        // AnotherProgram the lookup table falls at 0x402128 and the module name at 0x402134.
        uint32_t cursor = importTables + 20 * static_cast<uint32_t>(imports.size() + 1);
        for (size_t m = 0; m < imports.size(); ++m) {
            const SyntheticImport &module = imports[m];
            uint32_t lookup = cursor;
            cursor += 4 * static_cast<uint32_t>(module.functions.size() + 1);
            uint32_t moduleName = cursor;
            pe.Put(moduleName, Text(module.module));
            // Room for the name and its zero, rounded up to an even length: 12 characters take 14
            // bytes, and so do 13.
            cursor += static_cast<uint32_t>(module.module.size() + 2) & ~1u;
            for (size_t f = 0; f < module.functions.size(); ++f) {
                const std::string &function = module.functions[f];
                uint32_t entry;
                // The top bit marks an import by ordinal, so "#42" becomes 0x8000002A. Otherwise
                // the entry is the image-relative address of a two-byte hint, zero here, followed
                // by the name.
                if (function[0] == '#') {
                    entry = 0x80000000u | static_cast<uint32_t>(std::stoul(function.substr(1)));
                } else {
                    entry = cursor - imageBase;
                    pe.Put(cursor, {0, 0});
                    pe.Put(cursor + 2, Text(function));
                    cursor += static_cast<uint32_t>(function.size() + 4) & ~1u;
                }
                pe.PutWord(lookup + 4 * static_cast<uint32_t>(f), entry);
                // Before loading, the address table holds the same entries as the lookup table;
                // the loader replaces them with addresses.
                pe.PutWord(module.table + 4 * static_cast<uint32_t>(f), entry);
            }
            // Only the lookup table gets a closing zero. After GiveSlotTo the next table may begin
            // right behind this one, and a zero in the address table would land in its first slot.
            pe.PutWord(lookup + 4 * static_cast<uint32_t>(module.functions.size()), 0);
            uint32_t descriptor = importTables + 20 * static_cast<uint32_t>(m);
            pe.PutWord(descriptor, lookup - imageBase);
            pe.PutWord(descriptor + 12, moduleName - imageBase);
            pe.PutWord(descriptor + 16, module.table - imageBase);
        }
        pe.Put(importTables + 20 * static_cast<uint32_t>(imports.size()), std::vector<uint8_t>(20, 0));
    }

    // The headers start as zeros, so a field not written below reads as zero.
    std::vector<uint8_t> out(kHeaderSize, 0);
    out[0] = 'M';
    out[1] = 'Z';
    Word32(out, 0x3C, 0x40);
    std::memcpy(&out[0x40], "PE\0\0", 4);
    size_t file = 0x44;
    Word16(out, file, machine);
    Word16(out, file + 2, static_cast<uint16_t>(pe.sections.size()));
    // The optional header has 96 bytes of fields and 16 data directories of 8 bytes, together
    // 0xE0.
    Word16(out, file + 16, 0xE0);
    Word16(out, file + 18, characteristics);
    size_t optional = file + 20;
    Word16(out, optional, magic);
    // Starts at one page so that the image size covers the headers even without sections.
    uint32_t end = 0x1000;
    for (const SyntheticSection &section : pe.sections)
        end = std::max(end, section.address - imageBase + section.virtualSize);
    Word32(out, optional + 16, pe.sections.empty() ? 0 : pe.sections[0].address - imageBase);
    Word32(out, optional + 28, imageBase);
    Word32(out, optional + 32, 0x1000);
    Word32(out, optional + 36, kFileAlignment);
    Word16(out, optional + 40, 5);
    Word32(out, optional + 56, AlignUp(end, 0x1000));
    Word32(out, optional + 60, kHeaderSize);
    Word16(out, optional + 68, 3);
    Word32(out, optional + 92, 16);
    if (importDirectory) {
        // The import entry is the second data directory, at 96 + 8. Without imports it stays zero.
        Word32(out, optional + 104, importDirectory - imageBase);
        Word32(out, optional + 108, 20 * static_cast<uint32_t>(imports.size() + 1));
    }
    size_t table = optional + 0xE0;
    if (table + 40 * pe.sections.size() > kHeaderSize)
        throw std::logic_error("too many sections for the headers");
    for (size_t i = 0; i < pe.sections.size(); ++i) {
        const SyntheticSection &section = pe.sections[i];
        size_t entry = table + 40 * i;
        // The field holds 8 bytes: a longer name is cut, and one of exactly 8 has no closing zero.
        std::memcpy(&out[entry], section.name.data(), std::min<size_t>(8, section.name.size()));
        uint32_t rawSize = AlignUp(static_cast<uint32_t>(section.raw.size()), kFileAlignment);
        Word32(out, entry + 8, section.virtualSize);
        Word32(out, entry + 12, section.address - imageBase);
        Word32(out, entry + 16, rawSize);
        // The current length of the output is where this section's data will start. It begins at
        // 0x400 and grows by multiples of 0x200, so each offset stays aligned; a section without
        // data gets 0.
        Word32(out, entry + 20, rawSize ? static_cast<uint32_t>(out.size()) : 0);
        Word32(out, entry + 36, section.characteristics);
        std::vector<uint8_t> raw = section.raw;
        raw.resize(rawSize);
        out.insert(out.end(), raw.begin(), raw.end());
    }
    return out;
}

SyntheticPe MatchingGame()
{
    SyntheticPe pe;
    pe.Section(".text1", 0x4A0000, 0x1000, kCodeSection);
    pe.Section(".text2", 0x688000, 0x1000, kCodeSection);
    pe.Section(".text3", 0x9AB000, 0x1000, kCodeSection);
    pe.Section(".text4", 0xB3F000, 0x1000, kCodeSection);
    pe.Section(".text5", 0xB5B000, 0x1000, kCodeSection);
    pe.Section(".text6", 0xB9A000, 0x4000, kCodeSection);
    pe.Section(".idata", 0xF87000, 0x4000, kWritableData);
    pe.Section(".rdata", 0x110C000, 0x143000, kReadOnlyData);
    pe.Section(".data", 0x1335000, 0x1000, kWritableData);

    // Each row goes where the profile says, so a row outside the sections above throws, and a new
    // one may need a section of its own. Import slots are not written here but by Build.
    for (int i = 0; i < HOST_ROW_COUNT; ++i) {
        const HostProfileRow &row = HostProfileEntry(static_cast<HostRow>(i));
        if (row.expect == HostExpect::CodeBytes)
            pe.Put(row.address, std::vector<uint8_t>(row.bytes, row.bytes + row.length));
        else if (row.expect == HostExpect::SlotValue || row.expect == HostExpect::SlotValueOrHook)
            pe.PutWord(row.address, row.value);
        else if (row.expect == HostExpect::Function)
            pe.Put(row.address, {0x55, 0x8B, 0xEC});  // push ebp; mov ebp, esp
    }

    // SimEngine.dll's import address table, from the first of its slots to the last.
    SyntheticImport simEngine{"SimEngine.dll", HostAddress(SITE_IMPORT_MATCH_END), {}};
    uint32_t last = HostAddress(SITE_IMPORT_SIMULATE);
    // Each slot first gets a placeholder from its index, the third one "SimEngineImport2", so that
    // the table has no holes; the known slots are renamed below.
    for (uint32_t slot = simEngine.table; slot <= last; slot += 4)
        simEngine.functions.push_back("SimEngineImport" + std::to_string((slot - simEngine.table) / 4));
    auto name = [&](HostRow row, const char *function) {
        simEngine.functions[(HostAddress(row) - simEngine.table) / 4] = function;
    };
    name(SITE_IMPORT_SIMULATE, "?Simulate@World@@QAEXXZ");
    name(SITE_IMPORT_SIMULATE_PRE, "?SimulatePre@World@@QAEXXZ");
    name(SITE_IMPORT_MATCH_END, "?MatchEnd@Game@@QAEXXZ");
    name(SITE_IMPORT_SET_GAME_OVER, "?SetGameOver@Game@@QAEXXZ");
    name(SITE_IMPORT_END_SCRIPT, "?EndScript@Game@@QAEXXZ");
    name(HOST_IMPORT_GLOBAL_TICKS, "#42");
    pe.imports.push_back(simEngine);
    // Lies in .idata with 0x2A00 bytes up to its end, which must hold the descriptors, lookup
    // tables and names.
    pe.importTables = 0xF88600;
    return pe;
}

SyntheticPe PortedGame()
{
    SyntheticPe pe = MatchingGame();
    pe.Put(0x688620, std::vector<uint8_t>(9, 0xCC));
    // This decoy and the function after it differ only in the address read, 0x0107DF9C against
    // 0x0107DF98, so a search by opcodes alone would stop at the wrong one.
    pe.Put(0x688680, {0x51, 0xF3, 0x0F, 0x10, 0x05, 0x9C, 0xDF, 0x07, 0x01});
    pe.Put(0x688700, {0x51, 0xF3, 0x0F, 0x10, 0x05, 0x98, 0xDF, 0x07, 0x01});

    // The displacement counts from the end of the five-byte call. The unsigned subtraction wraps
    // for a target lower down, which gives the right negative value.
    auto call = [&](uint32_t site, uint32_t target) {
        uint32_t displacement = target - (site + 5);
        pe.Put(site, {0xE8, static_cast<uint8_t>(displacement), static_cast<uint8_t>(displacement >> 8),
                      static_cast<uint8_t>(displacement >> 16), static_cast<uint8_t>(displacement >> 24)});
    };
    pe.Put(HostAddress(SITE_REASONS_CALL), std::vector<uint8_t>(5, 0x90));
    // Of these three calls only the second reaches the function itself; the first lands 0x10 bytes
    // past its start.
    call(0xB9B0F0, HostAddress(HOST_REASONS) + 0x10);
    call(0xB9B110, HostAddress(HOST_REASONS));
    call(0xB9B120, HostAddress(HOST_MENU_FRAME_UPDATE));
    // The displacement of 0x2A06 counts from 0xB9B205 and so leads to 0xB9DC0B; the same bytes at
    // another place would lead elsewhere.
    pe.Put(0xB9B200, {0xE8, 0x06, 0x2A, 0x00, 0x00});

    // The last function is Simulate, since the table was made to end at its slot. This must come
    // before GiveSlotTo, which splits the table and leaves only its front part at index 0.
    pe.imports[0].functions.pop_back();
    pe.imports.push_back({"SimEngine.dll", 0xF87800, {"?Simulate@World@@QAEXXZ"}});
    pe.GiveSlotTo(HostAddress(SITE_IMPORT_SIMULATE_PRE), "KERNEL32.dll", "Sleep");
    // The module is spelled in other letter case, and the two functions differ only in their
    // class, so both the module comparison and the full decorated name are put to the test.
    pe.imports.push_back({"simengine.DLL", 0xF87900, {"?SimulatePre@World@@QAEXXZ", "?SimulatePre@Other@@QAEXXZ"}});
    // This is the first slot of its table, so no front part remains.
    pe.GiveSlotTo(HostAddress(SITE_IMPORT_MATCH_END), "KERNEL32.dll", "Sleep");
    return pe;
}

SyntheticPe AnotherProgram()
{
    SyntheticPe pe;
    pe.Section(".text", 0x401000, 0x1000, kCodeSection);
    pe.Section(".idata", 0x402000, 0x1000, kWritableData);
    pe.Put(0x401000, {0x55, 0x8B, 0xEC});
    pe.imports = {{"KERNEL32.dll", 0x402000, {"ExitProcess", "Sleep"}}};
    // The address table takes the first 8 bytes of .idata, well clear of the descriptors here.
    pe.importTables = 0x402100;
    return pe;
}

std::vector<uint8_t> GameWithEndlessImports()
{
    constexpr uint32_t kDescriptors = 1024;
    constexpr uint32_t kEntries = 7878;  // every slot of the profile lies at index 7878 to 8191
    constexpr uint32_t kDirectory = 0x1300000;
    SyntheticPe pe = MatchingGame();
    // With no imports listed, Build makes no directory of its own and leaves the directory entry
    // empty for the values set at the end.
    pe.imports.clear();
    pe.Section(".craft", kDirectory, 0x40000, kReadOnlyData);
    uint32_t names = kDirectory + 20 * (kDescriptors + 1);
    uint32_t module = names + 4 * (kEntries + 1);
    // Puts the first slot of the profile at index 7878, one past the last named entry, which has
    // index 7877.
    uint32_t table = HostAddress(SITE_IMPORT_MATCH_END) - 4 * kEntries;
    // The descriptors are identical and share one lookup table, so one pass meets 1024 * 7878, or
    // 8,067,072 entries, and a pass for each of the six import rows makes 48 million.
    for (uint32_t d = 0; d < kDescriptors; ++d) {
        pe.PutWord(kDirectory + 20 * d, names - pe.imageBase);
        pe.PutWord(kDirectory + 20 * d + 12, module - pe.imageBase);
        pe.PutWord(kDirectory + 20 * d + 16, table - pe.imageBase);
    }
    pe.Put(kDirectory + 20 * kDescriptors, std::vector<uint8_t>(20, 0));
    // Each entry is import by ordinal 1, which is not zero, so a walk goes on to the closing zero
    // at index 7878.
    for (uint32_t i = 0; i < kEntries; ++i)
        pe.PutWord(names + 4 * i, 0x80000001u);
    pe.PutWord(names + 4 * kEntries, 0);
    pe.Put(module, Text("SimEngine.dll"));
    // The directory entry can only be set in the finished bytes, since Build writes the headers.
    // The optional header starts at 0x58.
    std::vector<uint8_t> file = pe.Build();
    // The data directory's import entry (the second one of the optional header).
    Word32(file, 0x58 + 104, kDirectory - pe.imageBase);
    // The size counts the closing descriptor too: 20 * 1025, or 20,500 bytes.
    Word32(file, 0x58 + 108, 20 * (kDescriptors + 1));
    return file;
}
