#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Small PE32 executables made by the tests, section by section, so that every host place
// and every fault of a file is written where the test can see it.

struct SyntheticSection {
    std::string name;
    uint32_t address;  // virtual address (image base included)
    uint32_t virtualSize;
    uint32_t characteristics;
    std::vector<uint8_t> raw;  // grows to the last byte written
};

struct SyntheticImport {
    std::string module;
    uint32_t table;  // address of its import address table
    std::vector<std::string> functions;  // "#N" imports ordinal N
};

constexpr uint32_t kCodeSection = 0x60000020;
constexpr uint32_t kReadOnlyData = 0x40000040;
constexpr uint32_t kWritableData = 0xC0000040;

struct SyntheticPe {
    uint32_t imageBase = 0x400000;
    uint16_t machine = 0x14C;
    uint16_t magic = 0x10B;
    uint16_t characteristics = 0x0102;  // an executable image for a 32-bit machine
    std::vector<SyntheticSection> sections;
    std::vector<SyntheticImport> imports;
    uint32_t importTables = 0;  // where the descriptors, name tables and names go

    void Section(const std::string &name, uint32_t address, uint32_t virtualSize, uint32_t characteristics);
    void RemoveSection(const std::string &name);
    SyntheticSection &SectionNamed(const std::string &name);
    // The bytes from `address` to `address + size` as a section of their own, cut out of the
    // section that held them (which goes on around it).
    void SplitOut(uint32_t address, uint32_t size, const std::string &name, uint32_t characteristics);
    // The import slot at `slot` taken out of its DLL's table into one of its own for `module`;
    // the slots around it keep their DLL.
    void GiveSlotTo(uint32_t slot, const std::string &module, const std::string &function);
    void Put(uint32_t address, const std::vector<uint8_t> &bytes);
    void PutWord(uint32_t address, uint32_t value);
    std::vector<uint8_t> Build() const;
};

// Every place of the host profile as DOW2.exe 3.19 holds it, with names for the import slots.
SyntheticPe MatchingGame();

// The game as another build holds it: SetProgress moved, with a decoy before it whose movss
// reads another address; the reasons call moved among calls of other functions (and the
// old call's bytes, landing elsewhere from where they stand); World::Simulate imported
// from a slot of its own, SimulatePre from one of two, the match end slot given to
// KERNEL32.dll.
SyntheticPe PortedGame();

// A small program at the game's image base: its own code and imports, no place of the game.
SyntheticPe AnotherProgram();

// The game whose import directory has 1024 descriptors, each pointing at one name table of
// 7,878 entries in which every import slot of the host profile lies past the table's end:
// walked descriptor by descriptor and row by row, 48 million entries.
std::vector<uint8_t> GameWithEndlessImports();
