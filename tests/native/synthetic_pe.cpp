#include "synthetic_pe.h"

#include <cstring>
#include <stdexcept>

#include "patch/host_profile.h"

namespace {

constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kHeaderSize = 0x400;

void Word16(std::vector<uint8_t> &out, size_t at, uint16_t value)
{
    std::memcpy(&out[at], &value, 2);
}

void Word32(std::vector<uint8_t> &out, size_t at, uint32_t value)
{
    std::memcpy(&out[at], &value, 4);
}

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

void SyntheticPe::Section(const std::string &name, uint32_t address, uint32_t virtualSize, uint32_t flags)
{
    sections.push_back({name, address, virtualSize, flags, {}});
}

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
        uint32_t cursor = importTables + 20 * static_cast<uint32_t>(imports.size() + 1);
        for (size_t m = 0; m < imports.size(); ++m) {
            const SyntheticImport &module = imports[m];
            uint32_t lookup = cursor;
            cursor += 4 * static_cast<uint32_t>(module.functions.size() + 1);
            uint32_t moduleName = cursor;
            pe.Put(moduleName, Text(module.module));
            cursor += static_cast<uint32_t>(module.module.size() + 2) & ~1u;
            for (size_t f = 0; f < module.functions.size(); ++f) {
                const std::string &function = module.functions[f];
                uint32_t entry;
                if (function[0] == '#') {
                    entry = 0x80000000u | static_cast<uint32_t>(std::stoul(function.substr(1)));
                } else {
                    entry = cursor - imageBase;
                    pe.Put(cursor, {0, 0});
                    pe.Put(cursor + 2, Text(function));
                    cursor += static_cast<uint32_t>(function.size() + 4) & ~1u;
                }
                pe.PutWord(lookup + 4 * static_cast<uint32_t>(f), entry);
                pe.PutWord(module.table + 4 * static_cast<uint32_t>(f), entry);
            }
            pe.PutWord(lookup + 4 * static_cast<uint32_t>(module.functions.size()), 0);
            uint32_t descriptor = importTables + 20 * static_cast<uint32_t>(m);
            pe.PutWord(descriptor, lookup - imageBase);
            pe.PutWord(descriptor + 12, moduleName - imageBase);
            pe.PutWord(descriptor + 16, module.table - imageBase);
        }
        pe.Put(importTables + 20 * static_cast<uint32_t>(imports.size()), std::vector<uint8_t>(20, 0));
    }

    std::vector<uint8_t> out(kHeaderSize, 0);
    out[0] = 'M';
    out[1] = 'Z';
    Word32(out, 0x3C, 0x40);
    std::memcpy(&out[0x40], "PE\0\0", 4);
    size_t file = 0x44;
    Word16(out, file, machine);
    Word16(out, file + 2, static_cast<uint16_t>(pe.sections.size()));
    Word16(out, file + 16, 0xE0);
    Word16(out, file + 18, characteristics);
    size_t optional = file + 20;
    Word16(out, optional, magic);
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
        Word32(out, optional + 104, importDirectory - imageBase);
        Word32(out, optional + 108, 20 * static_cast<uint32_t>(imports.size() + 1));
    }
    size_t table = optional + 0xE0;
    if (table + 40 * pe.sections.size() > kHeaderSize)
        throw std::logic_error("too many sections for the headers");
    for (size_t i = 0; i < pe.sections.size(); ++i) {
        const SyntheticSection &section = pe.sections[i];
        size_t entry = table + 40 * i;
        std::memcpy(&out[entry], section.name.data(), std::min<size_t>(8, section.name.size()));
        uint32_t rawSize = AlignUp(static_cast<uint32_t>(section.raw.size()), kFileAlignment);
        Word32(out, entry + 8, section.virtualSize);
        Word32(out, entry + 12, section.address - imageBase);
        Word32(out, entry + 16, rawSize);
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
    pe.importTables = 0xF88600;
    return pe;
}
