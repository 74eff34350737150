#include "check/host_check.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "check/pe_image.h"
#include "check/porting_aid.h"
#include "clock/clock_slot_lines.h"
#include "patch/code_bytes.h"
#include "patch/feature_lines.h"
#include "patch/host_profile.h"
#include "startup/format_bounded.h"

namespace {

constexpr size_t kLineChars = 512;
constexpr size_t kMaxCodeBytes = 16;

struct Checker {
    const PeImage &image;
    const CheckOutput &output;
    bool asExpected[HOST_ROW_COUNT];
    uint32_t slotValue[HOST_ROW_COUNT];  // what a slot row holds, 0 when it cannot be read
    bool everyFeatureWorks;
};

void Say(const CheckOutput &output, const char *format, ...) __attribute__((format(gnu_printf, 2, 3)));
void Say(const CheckOutput &output, const char *format, ...)
{
    char line[kLineChars];
    va_list args;
    va_start(args, format);
    FormatBoundedV(line, sizeof line, format, args);
    va_end(args);
    output.line(output.context, line);
}

// A row's line: its name, address and section, then what stands there.
void SayRow(const Checker &c, const HostProfileRow &row, const char *section, const char *format, ...)
    __attribute__((format(gnu_printf, 4, 5)));
void SayRow(const Checker &c, const HostProfileRow &row, const char *section, const char *format, ...)
{
    char text[kLineChars];
    va_list args;
    va_start(args, format);
    FormatBoundedV(text, sizeof text, format, args);
    va_end(args);
    Say(c.output, "%-27s %08X %-8s %s", row.name, row.address, section, text);
}

bool SameName(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

void HexBytes(char *out, size_t size, const uint8_t *bytes, size_t count)
{
    out[0] = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t used = std::strlen(out);
        FormatBounded(out + used, size - used, i ? " %02X" : "%02X", bytes[i]);
    }
}

void SayPlaces(const Checker &c, const char *what, const AidPlaces &places)
{
    if (!places.count) {
        Say(c.output, "    porting aid: %s: nowhere", what);
        return;
    }
    char list[96] = "";
    uint32_t shown = places.count < kMaxAidPlaces ? places.count : kMaxAidPlaces;
    for (uint32_t i = 0; i < shown; ++i) {
        size_t used = std::strlen(list);
        FormatBounded(list + used, sizeof list - used, i ? " %08X" : "%08X", places.addresses[i]);
    }
    Say(c.output, "    porting aid: %s: %s (%u in all)", what, list, places.count);
}

const char *Verdict(bool asExpected)
{
    return asExpected ? "as in DOW2.exe 3.19" : "DIFFERS";
}

void CheckImportSlot(Checker &c, const HostProfileRow &row, const char *section)
{
    bool needsSimEngine = row.expect == HostExpect::SimEngineTarget;
    PeImportSlot slot;
    switch (FindImportSlot(c.image, row.address, &slot)) {
    case ImportLookup::BrokenDirectory:
        c.asExpected[row.row] = !needsSimEngine;
        SayRow(c, row, section, "the import directory cannot be read: %s", Verdict(c.asExpected[row.row]));
        return;
    case ImportLookup::NotInImportTable:
        c.asExpected[row.row] = !needsSimEngine;
        SayRow(c, row, section, "in no import address table: %s", Verdict(c.asExpected[row.row]));
        return;
    case ImportLookup::Found:
        c.asExpected[row.row] = !needsSimEngine || SameName(slot.module, "SimEngine.dll");
        SayRow(c, row, section, "import of %s: %s: %s", slot.module, slot.function, Verdict(c.asExpected[row.row]));
        return;
    }
}

void CheckSlot(Checker &c, const HostProfileRow &row, const char *section)
{
    uint32_t value = 0;
    bool readable = ReadImageWord(c.image, row.address, &value);
    c.slotValue[row.row] = value;
    c.asExpected[row.row] = readable && value == row.value;
    if (!readable) {
        SayRow(c, row, section, "runs past the end of its section: DIFFERS");
        return;
    }
    SayRow(c, row, section, "holds %08X: %s", value, Verdict(c.asExpected[row.row]));
    if (!c.asExpected[row.row]) {
        char what[96];
        FormatBounded(what, sizeof what, "slots of read-only data holding %08X", row.value);
        SayPlaces(c, what, FindSlotsHolding(c.image, row.value));
    }
}

// The comparison the row's patch mechanism makes: the call redirect compares where the call
// leads, an inline patch compares every byte.
bool CodeAsExpected(const HostProfileRow &row, const uint8_t *seen)
{
    if (row.row == SITE_REASONS_CALL)
        return CallLeadsTo(seen, row.address, HostAddress(HOST_REASONS));
    return CodeBytesMatch(seen, row.bytes, row.length);
}

void CheckCode(Checker &c, const HostProfileRow &row, const char *section)
{
    uint8_t seen[kMaxCodeBytes];
    if (row.length > sizeof seen || !ReadImage(c.image, row.address, seen, row.length)) {
        SayRow(c, row, section, "runs past the end of its section: DIFFERS");
        return;
    }
    c.asExpected[row.row] = CodeAsExpected(row, seen);
    char bytes[3 * kMaxCodeBytes + 1];
    HexBytes(bytes, sizeof bytes, seen, row.length);
    if (c.asExpected[row.row]) {
        SayRow(c, row, section, "%s: as in DOW2.exe 3.19", bytes);
        return;
    }
    char expected[3 * kMaxCodeBytes + 1];
    HexBytes(expected, sizeof expected, row.bytes, row.length);
    SayRow(c, row, section, "%s: DIFFERS, DOW2.exe 3.19 holds %s", bytes, expected);
    SayPlaces(c, "the expected code, its addresses as wildcards, stands at",
              FindCode(c.image, row.bytes, row.length, HostCodeAddressBytes(row.row)));
}

void CheckRow(Checker &c, const HostProfileRow &row)
{
    const PeSection *section = SectionAt(c.image, row.address);
    if (!section) {
        Say(c.output, "%-27s %08X outside every section of the file: DIFFERS", row.name, row.address);
        return;
    }
    switch (row.expect) {
    case HostExpect::SimEngineTarget:
    case HostExpect::ReadableWord:
        CheckImportSlot(c, row, section->name);
        return;
    case HostExpect::SlotValue:
    case HostExpect::SlotValueOrHook:
        CheckSlot(c, row, section->name);
        return;
    case HostExpect::CodeBytes:
        CheckCode(c, row, section->name);
        return;
    case HostExpect::Function:
        c.asExpected[row.row] = IsCodeSection(*section);
        SayRow(c, row, section->name, "%s", c.asExpected[row.row] ? "in code" : "not in a code section: DIFFERS");
        return;
    case HostExpect::Data:
        c.asExpected[row.row] = true;
        SayRow(c, row, section->name, "data");
        return;
    case HostExpect::Range: {
        const PeSection *last = SectionAt(c.image, row.address + row.length - 1);
        c.asExpected[row.row] = last != nullptr;
        SayRow(c, row, section->name, "to %08X %s", row.address + row.length - 1,
               last ? last->name : "outside every section: DIFFERS");
        return;
    }
    }
}

int Outcome(const Checker &c, HostRow row)
{
    return c.asExpected[row] ? 1 : 0;
}

// Quellin.log, in the order the add-on places its recharge patches.
void RechargeFeatures(Checker &c)
{
    char line[kFeatureLineChars];
    Say(c.output, "Quellin.log will say:");
    int setProgress = Outcome(c, SITE_SET_PROGRESS);
    PlacedFeatureLine(line, sizeof line, FEATURE_SET_PROGRESS, setProgress);
    c.everyFeatureWorks &= setProgress == 1;
    Say(c.output, "  %s", line);
    if (setProgress != 1) {
        Say(c.output, "  (nothing else: without the SetProgress hook the numbers are off, and the add-on tries no "
                      "other recharge place)");
        return;
    }
    bool global = c.asExpected[HOST_IMPORT_GLOBAL_TICKS] && c.asExpected[SITE_GLOBAL_BUTTON_UPDATE];
    PlacedFeatureLine(line, sizeof line, FEATURE_GLOBAL_BUTTON_UPDATE, global ? 1 : 0);
    c.everyFeatureWorks &= global;
    Say(c.output, "  %s", line);
    int ability = Outcome(c, SITE_ABILITY_BUTTON_UPDATE);
    c.everyFeatureWorks &= ability == 1;
    if (PlacedFeatureLine(line, sizeof line, FEATURE_ABILITY_BUTTON_UPDATE, ability))
        Say(c.output, "  %s", line);
    if (ability != 1) {
        Say(c.output, "  (no reasons call line: the add-on redirects that call only inside the update it hooked)");
        return;
    }
    int reasons = Outcome(c, SITE_REASONS_CALL);
    c.everyFeatureWorks &= reasons == 1;
    if (PlacedFeatureLine(line, sizeof line, FEATURE_REASONS_CALL, reasons))
        Say(c.output, "  %s", line);
}

// MatchState.log, in the order the match core's hook thread installs its hooks.
void MatchCoreFeatures(Checker &c)
{
    char line[kFeatureLineChars];
    Say(c.output, "MatchState.log will say (when this add-on runs the match core):");
    if (!c.asExpected[SITE_IMPORT_SIMULATE]) {
        SimulateImportMissingLine(line, sizeof line);
        c.everyFeatureWorks = false;
        Say(c.output, "  %s", line);
        return;
    }
    int matchStart = Outcome(c, SITE_IMPORT_SIMULATE_PRE);
    int matchEnd = Outcome(c, SITE_IMPORT_MATCH_END);
    int gameOver = Outcome(c, SITE_IMPORT_SET_GAME_OVER);
    int endScript = Outcome(c, SITE_IMPORT_END_SCRIPT);
    int loading = Outcome(c, SITE_LOADING_SCREEN_BUILDER);
    c.everyFeatureWorks &= matchStart && matchEnd && gameOver && endScript && loading;
    MatchEndHooksLine(line, sizeof line, gameOver, endScript);
    Say(c.output, "  %s", line);
    if (PlacedFeatureLine(line, sizeof line, FEATURE_LOADING_SCREEN, loading))
        Say(c.output, "  %s", line);
    SimHooksInstalledLine(line, sizeof line, matchStart, matchEnd);
    Say(c.output, "  %s", line);
}

void ClockFeatures(Checker &c)
{
    static const HostRow kSlots[kClockHostCount] = {SITE_MENU_BUTTON_FRAME, SITE_VP_PANEL_FRAME, SITE_MINIMAP_FRAME};
    char line[kFeatureLineChars];
    Say(c.output, "MatchState.log will say (when a sibling clock asks for the clock):");
    for (int host = 0; host < kClockHostCount; ++host) {
        const HostProfileRow &slot = HostProfileEntry(kSlots[host]);
        int outcome = Outcome(c, slot.row);
        c.everyFeatureWorks &= outcome == 1;
        // On disk a slot holds the game's own function or something else: never a sibling's hook.
        FormatClockSlotLine(line, sizeof line, static_cast<ClockHost>(host), outcome, c.slotValue[slot.row],
                            slot.value, slot.address, c.slotValue[slot.row]);
        Say(c.output, "  %s", line);
    }
}

} // namespace

CheckStatus CheckExecutable(const uint8_t *data, size_t size, const CheckOutput &output)
{
    PeImage image;
    PeError error = ReadPeImage(data, size, &image);
    if (error != PeError::None) {
        Say(output, "not a game executable: %s", PeErrorText(error));
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }
    if (image.imageBase != kHostImageBase) {
        Say(output, "not a game executable: image base %08X, but every place of DOW2.exe 3.19 is an address of "
                    "its image at %08X",
            image.imageBase, kHostImageBase);
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }
    Say(output, "PE32 i386 executable, image base %08X, %d sections", image.imageBase, image.sectionCount);

    Checker c = {image, output, {}, {}, true};
    Say(output, "The places of DOW2.exe 3.19, as the game will hold them in memory:");
    for (int row = 0; row < HOST_ROW_COUNT; ++row)
        CheckRow(c, HostProfileEntry(static_cast<HostRow>(row)));
    RechargeFeatures(c);
    MatchCoreFeatures(c);
    ClockFeatures(c);
    Say(output, "%s", c.everyFeatureWorks ? "every feature will work" : "some features will not work (see above)");
    return c.everyFeatureWorks ? CHECK_EVERY_FEATURE_WORKS : CHECK_SOME_FEATURE_FAILS;
}
