/*
 * Holds the table of host addresses with what each place must contain, and answers lookups in it.
 * HostProfileEntry indexes the main table directly by row, while operands and import names sit in
 * two short lists that are searched and give null for a row they lack. All of it is constant data,
 * so the pointers and references handed out stay valid while the module is loaded. A change to one
 * address often touches several entries, since code bytes, slot values and resume addresses repeat
 * it.
 */
#include "patch/host_profile.h"

namespace {

// push ecx; movss xmm0, dword ptr [0x0107DF98]
const uint8_t kSetProgressBytes[] = {0x51, 0xF3, 0x0F, 0x10, 0x05, 0x98, 0xDF, 0x07, 0x01};
// call HOST_REASONS (0xB9DA80) from 0xB9B075
const uint8_t kReasonsCallBytes[] = {0xE8, 0x06, 0x2A, 0x00, 0x00};
// mov eax, 0x00EF6971
const uint8_t kLoadingScreenBytes[] = {0xB8, 0x71, 0x69, 0xEF, 0x00};

using E = HostExpect;

// The rows must stand in the order of HostRow, because lookups use the row as index and do not
// compare the row field. Related numbers must agree. A resume address is the site plus the
// displaced length: 0x688620 + 9 = 0x688629. A slot's expected value is the address of its
// function row, such as 0xB5B850 for the global button update. The reasons call lands on 0xB9B075
// + 5 + 0x2A06 = 0xB9DA80, the address in the HOST_REASONS row.
const HostProfileRow kRows[HOST_ROW_COUNT] = {
    {SITE_IMPORT_SIMULATE, "SITE_IMPORT_SIMULATE", 0xF885E4, E::SimEngineTarget, 4, nullptr, 0, 0,
     "import slot of World::Simulate"},
    {SITE_IMPORT_SIMULATE_PRE, "SITE_IMPORT_SIMULATE_PRE", 0xF88154, E::SimEngineTarget, 4, nullptr, 0, 0,
     "import slot of SimulatePre"},
    {SITE_IMPORT_MATCH_END, "SITE_IMPORT_MATCH_END", 0xF88100, E::SimEngineTarget, 4, nullptr, 0, 0,
     "import slot of the function called when a match ends"},
    {SITE_IMPORT_SET_GAME_OVER, "SITE_IMPORT_SET_GAME_OVER", 0xF88498, E::SimEngineTarget, 4, nullptr, 0, 0,
     "import slot of SetGameOver"},
    {SITE_IMPORT_END_SCRIPT, "SITE_IMPORT_END_SCRIPT", 0xF88170, E::SimEngineTarget, 4, nullptr, 0, 0,
     "import slot of EndScript"},
    {HOST_IMPORT_GLOBAL_TICKS, "HOST_IMPORT_GLOBAL_TICKS", 0xF88338, E::ReadableWord, 4, nullptr, 0, 0,
     "import slot of the query for a global ability's ticks left"},
    {SITE_GLOBAL_BUTTON_UPDATE, "SITE_GLOBAL_BUTTON_UPDATE", 0x1118B4C, E::SlotValue, 4, nullptr, 0xB5B850, 0,
     "virtual-table slot of the global ability button update"},
    {SITE_ABILITY_BUTTON_UPDATE, "SITE_ABILITY_BUTTON_UPDATE", 0x111AFBC, E::SlotValue, 4, nullptr, 0xB9AF80, 0,
     "virtual-table slot of the ability button update"},
    {SITE_MENU_BUTTON_FRAME, "SITE_MENU_BUTTON_FRAME", 0x110C55C, E::SlotValueOrHook, 4, nullptr, 0x9AB7D0, 0,
     "virtual-table slot of the Menu button form's frame update"},
    {SITE_VP_PANEL_FRAME, "SITE_VP_PANEL_FRAME", 0x111175C, E::SlotValueOrHook, 4, nullptr, 0x9AB7D0, 0,
     "virtual-table slot of the victory point panel's frame update"},
    {SITE_MINIMAP_FRAME, "SITE_MINIMAP_FRAME", 0x11160E8, E::SlotValueOrHook, 4, nullptr, 0xB3F6E0, 0,
     "virtual-table slot of the minimap panel's frame update"},
    {SITE_SET_PROGRESS, "SITE_SET_PROGRESS", 0x688620, E::CodeBytes, sizeof kSetProgressBytes, kSetProgressBytes,
     0, 0x688629, "start of the button SetProgress code"},
    {SITE_REASONS_CALL, "SITE_REASONS_CALL", 0xB9B075, E::CodeBytes, sizeof kReasonsCallBytes, kReasonsCallBytes,
     0, 0, "call of HOST_REASONS inside the ability button update"},
    {SITE_LOADING_SCREEN_BUILDER, "SITE_LOADING_SCREEN_BUILDER", 0x4A08F3, E::CodeBytes, sizeof kLoadingScreenBytes,
     kLoadingScreenBytes, 0, 0x4A08F8, "inside the loading screen builder"},
    {HOST_REASONS, "HOST_REASONS", 0xB9DA80, E::Function, 0, nullptr, 0, 0,
     "the reasons function: three stack arguments, removed by the callee"},
    {HOST_GLOBAL_BUTTON_UPDATE, "HOST_GLOBAL_BUTTON_UPDATE", 0xB5B850, E::Function, 0, nullptr, 0, 0,
     "the global ability button update"},
    {HOST_ABILITY_BUTTON_UPDATE, "HOST_ABILITY_BUTTON_UPDATE", 0xB9AF80, E::Function, 0, nullptr, 0, 0,
     "the ability button update"},
    {HOST_MENU_FRAME_UPDATE, "HOST_MENU_FRAME_UPDATE", 0x9AB7D0, E::Function, 0, nullptr, 0, 0,
     "the frame update of the Menu button form and the victory point panel"},
    {HOST_MINIMAP_FRAME_UPDATE, "HOST_MINIMAP_FRAME_UPDATE", 0xB3F6E0, E::Function, 0, nullptr, 0, 0,
     "the minimap panel's frame update"},
    {HOST_SESSION_POINTER, "HOST_SESSION_POINTER", 0x1335678, E::Data, 4, nullptr, 0, 0,
     "pointer to the session object; its word at offset 4 holds the session flags"},
    {HOST_RDATA_RANGE, "HOST_RDATA_RANGE", 0xF87000, E::Range, 0x2C8000, nullptr, 0, 0,
     "the executable's read-only data"},
};

// Ties an operand to its code site; the row is the search key.
struct CodeOperand {
    HostRow row;
    HostCodeOperand operand;
};

// Offsets count from the start of the site's bytes. In SetProgress, push ecx takes 1 byte and the
// movss opcode 4, so the address starts at 5 and fills bytes 5 to 8. In the other two a single
// opcode byte comes first. Each operand ends exactly at the end of its row's code bytes.
const CodeOperand kCodeOperands[] = {
    {SITE_SET_PROGRESS, {5, false, "the address movss reads"}},
    {SITE_REASONS_CALL, {1, true, "the call's target"}},
    {SITE_LOADING_SCREEN_BUILDER, {1, false, "the value mov eax loads"}},
};

// Ties an import slot's row to the function name looked up for it.
struct ImportName {
    HostRow row;
    const char *function;
};

// The match end function and the ticks query have no name of their own here.
const ImportName kImportNames[] = {
    {SITE_IMPORT_SIMULATE, "World::Simulate"},
    {SITE_IMPORT_SIMULATE_PRE, "SimulatePre"},
    {SITE_IMPORT_SET_GAME_OVER, "SetGameOver"},
    {SITE_IMPORT_END_SCRIPT, "EndScript"},
};

} // namespace

const char kHostSimEngineModule[] = "SimEngine.dll";

const HostCodeOperand *HostCodeOperandOf(HostRow row)
{
    for (const CodeOperand &entry : kCodeOperands) {
        if (entry.row == row)
            return &entry.operand;
    }
    return nullptr;
}

// Null means either that the row is no import slot or that it is an import without a name in the
// list, so null alone does not tell the two apart.
const char *HostImportFunction(HostRow row)
{
    for (const ImportName &entry : kImportNames) {
        if (entry.row == row)
            return entry.function;
    }
    return nullptr;
}

const HostProfileRow &HostProfileEntry(HostRow row)
{
    // There is no range check: HOST_ROW_COUNT or any other value outside the table must not be
    // passed.
    return kRows[row];
}

bool InHostReadOnlyData(uint32_t value)
{
    const HostProfileRow &range = kRows[HOST_RDATA_RANGE];
    // One unsigned comparison tests both ends, as a value below the start wraps to a huge number.
    // The range runs from 0xF87000 to 0x124EFFF: 0xF86FFF gives 0xFFFFFFFF and 0x124F000 gives
    // 0x2C8000, both above the limit 0x2C7FFF.
    return value - range.address <= range.length - 1;
}
