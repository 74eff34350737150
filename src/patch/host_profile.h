#pragma once
#include <cstdint>

// Every place of DOW2.exe 3.19 that the add-on reads, calls or changes. Nothing else
// in the add-on spells an address: it names a row.
enum HostRow {
    SITE_IMPORT_SIMULATE,
    SITE_IMPORT_SIMULATE_PRE,
    SITE_IMPORT_MATCH_END,
    SITE_IMPORT_SET_GAME_OVER,
    SITE_IMPORT_END_SCRIPT,
    HOST_IMPORT_GLOBAL_TICKS,
    SITE_GLOBAL_BUTTON_UPDATE,
    SITE_ABILITY_BUTTON_UPDATE,
    SITE_MENU_BUTTON_FRAME,
    SITE_VP_PANEL_FRAME,
    SITE_MINIMAP_FRAME,
    SITE_SET_PROGRESS,
    SITE_REASONS_CALL,
    SITE_LOADING_SCREEN_BUILDER,
    HOST_REASONS,
    HOST_GLOBAL_BUTTON_UPDATE,
    HOST_ABILITY_BUTTON_UPDATE,
    HOST_MENU_FRAME_UPDATE,
    HOST_MINIMAP_FRAME_UPDATE,
    HOST_SESSION_POINTER,
    HOST_RDATA_RANGE,
    HOST_ROW_COUNT
};

// What the row's place must hold in DOW2.exe 3.19 before the add-on relies on it.
enum class HostExpect {
    SimEngineTarget,  // an import slot: a function of SimEngine.dll, or a sibling's hook
    ReadableWord,     // any 4 readable bytes
    SlotValue,        // a virtual-table slot holding exactly `value`
    SlotValueOrHook,  // a virtual-table slot holding `value`, or a sibling's hook
    CodeBytes,        // `length` code bytes equal to `bytes`
    Function,         // a host function that is called or expected, never read
    Data,             // a host global that is read
    Range,            // `length` bytes from the address
};

struct HostProfileRow {
    HostRow row;
    const char *name;
    uint32_t address;
    HostExpect expect;
    uint32_t length;       // bytes of the place (code bytes, range size, 4 for words)
    const uint8_t *bytes;  // CodeBytes only
    uint32_t value;        // SlotValue, SlotValueOrHook: the expected word
    uint32_t resume;       // CodeBytes with an inline patch: where the displaced code goes on
    const char *what;
};

// The image base of DOW2.exe 3.19, which every address of the table assumes.
constexpr uint32_t kHostImageBase = 0x400000;

const HostProfileRow &HostProfileEntry(HostRow row);
inline uint32_t HostAddress(HostRow row) { return HostProfileEntry(row).address; }

// The one operand of a code row that another build of the game moves with its code: 4 bytes
// at `offset`, an absolute address or value, or a call's displacement (`relative`), whose
// meaning is then the address the call lands on.
struct HostCodeOperand {
    uint32_t offset;
    bool relative;
    const char *what;
};
// Null for a row that is no code site.
const HostCodeOperand *HostCodeOperandOf(HostRow row);

// The function an import row expects in its slot, as the game's code names it ("World::Simulate",
// or a member function's bare name), and the DLL it comes from; null where no name is known.
const char *HostImportFunction(HostRow row);
extern const char kHostSimEngineModule[];

// The executable's read-only data: a live host object's virtual table lies in it.
bool InHostReadOnlyData(uint32_t value);
