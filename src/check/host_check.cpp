/*
 * Compares an executable's bytes with every row of the host profile and reports the result, line
 * by line, to the caller's output. CheckExecutable drives it: it parses the image, fills one
 * RowFinding per row through Find, refuses a file that holds no place of the game, then prints the
 * rows, the feature verdicts and the log lines to expect. Finding is kept apart from printing
 * because that refusal needs all rows before the first one is printed. The printing functions
 * share the Checker and only read it. For import, slot and code rows that differ, they also search
 * the file for where the expected thing stands now.
 */
#include "check/host_check.h"

#include <cstdarg>
#include <cstring>

#include "check/feature_verdicts.h"
#include "check/pe_image.h"
#include "check/porting_aid.h"
#include "clock/clock_slot_lines.h"
#include "patch/code_bytes.h"
#include "patch/feature_lines.h"
#include "patch/host_profile.h"
#include "startup/format_bounded.h"
#include "startup/log_line.h"

namespace {

// Shared with the porting aid, so one hex buffer size serves both a row's own bytes and the bytes
// of a place the aid found.
constexpr size_t kMaxCodeBytes = kMaxAidCodeBytes;

// What stands at one row's place in the file.
struct RowFinding {
    // When this is null Find stops at once and the other fields stay zero, so the row counts as
    // differing. Otherwise the row's expect value decides which of them are filled.
    const PeSection *section;  // null: outside every section of the file
    bool asExpected;
    ImportLookup lookup;       // import rows
    PeImportSlot import;
    bool readable;             // slot and code rows: the whole place lies in its section
    uint32_t value;            // slot rows: the word there, 0 when it cannot be read
    uint8_t bytes[kMaxCodeBytes];  // code rows
    const PeSection *last;     // the range: the section of its last byte
};

// The rows are indexed by HostRow, so a function can look up another row's finding directly. The
// image and output are references and must outlive the Checker.
struct Checker {
    const PeImage &image;
    const CheckOutput &output;
    RowFinding rows[HOST_ROW_COUNT];
};

void Say(const CheckOutput &output, const char *format, ...) __attribute__((format(gnu_printf, 2, 3)));
void Say(const CheckOutput &output, const char *format, ...)
{
    char line[kCheckLineChars];
    va_list args;
    va_start(args, format);
    FormatBoundedV(line, sizeof line, format, args);
    va_end(args);
    // The text lives in this function's buffer, so the receiver must use or copy it before it
    // returns. It carries no line break of its own.
    output.line(output.context, line);
}

// Text taken from the file, printed as the logs print outside text.
struct FileText {
    // Used as a temporary inside a call's arguments: it lives until that call has returned, so its
    // text can be passed on as a pointer.
    char text[4 * 128 + 1];
    explicit FileText(const char *raw) { EscapeControlCharacters(text, sizeof text, raw); }
};

uint32_t Word(const uint8_t *bytes)
{
    uint32_t value;
    // Copied because the bytes may lie at any alignment. On a little-endian machine 10 20 30 00
    // becomes 00302010.
    std::memcpy(&value, bytes, 4);
    return value;
}

void HexBytes(char *out, size_t size, const uint8_t *bytes, size_t count)
{
    // Gives the first strlen a terminated string, and leaves an empty text when count is zero.
    // Each byte takes two digits and all but the first a space, so 3 * count + 1 characters are
    // enough.
    out[0] = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t used = std::strlen(out);
        FormatBounded(out + used, size - used, i ? " %02X" : "%02X", bytes[i]);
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

// What the add-on will find at a row's place, without a word printed.
RowFinding Find(const PeImage &image, const HostProfileRow &row)
{
    // Starts from all zero, so each early way out reads as "not as expected".
    RowFinding f = {};
    f.section = SectionAt(image, row.address);
    if (!f.section)
        return f;
    switch (row.expect) {
    case HostExpect::SimEngineTarget:
        f.lookup = FindImportSlot(image, row.address, &f.import);
        // The module decides the verdict; the function's name is kept only to be printed.
        f.asExpected = f.lookup == ImportLookup::Found && SameModuleName(f.import.module, kHostSimEngineModule);
        break;
    case HostExpect::ReadableWord:
        // The lookup only serves the printed line here. The verdict rests on the word being
        // readable.
        f.lookup = FindImportSlot(image, row.address, &f.import);
        f.readable = ReadImageWord(image, row.address, &f.value);
        f.asExpected = f.readable;
        break;
    case HostExpect::SlotValue:
    case HostExpect::SlotValueOrHook:
        f.readable = ReadImageWord(image, row.address, &f.value);
        // Readability comes first, because a word that could not be read is left as 0 and might
        // otherwise equal the row's value.
        f.asExpected = f.readable && f.value == row.value;
        break;
    case HostExpect::CodeBytes:
        // The length is tested before the read, so a row longer than the buffer is never copied
        // into it; it counts as unreadable instead.
        f.readable = row.length <= sizeof f.bytes && ReadImage(image, row.address, f.bytes, row.length);
        f.asExpected = f.readable && CodeAsExpected(row, f.bytes);
        break;
    case HostExpect::Function:
        // Only the kind of section is tested; the function's own bytes are not compared.
        f.asExpected = IsCodeSection(*f.section);
        break;
    case HostExpect::Data:
        f.asExpected = true;
        break;
    case HostExpect::Range:
        // Address plus length minus one is the range's last byte. It may lie in another section
        // than the first byte, as long as it lies in one.
        f.last = SectionAt(image, row.address + row.length - 1);
        f.asExpected = f.last != nullptr;
        break;
    }
    return f;
}

// Another program holds none of the places the add-on changes as the game holds them.
bool AnyPlaceOfTheGame(const Checker &c)
{
    for (int i = 0; i < HOST_ROW_COUNT; ++i) {
        HostExpect expect = HostProfileEntry(static_cast<HostRow>(i)).expect;
        // The other kinds are left out because they prove little: another program may well have a
        // readable word, code or data at the same address. One match among these four is enough,
        // so a game file with many changed places is still checked to the end.
        bool changedPlace = expect == HostExpect::SimEngineTarget || expect == HostExpect::SlotValue ||
                            expect == HostExpect::SlotValueOrHook || expect == HostExpect::CodeBytes;
        if (changedPlace && c.rows[i].asExpected)
            return true;
    }
    return false;
}

const char *Verdict(bool asExpected)
{
    return asExpected ? "as in DOW2.exe 3.19" : "DIFFERS";
}

// A row's line: its name, address and section, then what stands there.
void SayRow(const Checker &c, const HostProfileRow &row, const char *format, ...)
    __attribute__((format(gnu_printf, 3, 4)));
void SayRow(const Checker &c, const HostProfileRow &row, const char *format, ...)
{
    char text[kCheckLineChars];
    va_list args;
    va_start(args, format);
    FormatBoundedV(text, sizeof text, format, args);
    va_end(args);
    // Reads the section's name, so the row must have a section; SayRowFinding deals with the rows
    // that have none before it gets here.
    Say(c.output, "%-27s %08X %-8s %s", row.name, row.address, FileText(c.rows[row.row].section->name).text, text);
}

void SayPlaces(const Checker &c, const char *what, const AidPlaces &places)
{
    if (!places.count) {
        Say(c.output, "    porting aid: %s: nowhere", what);
        return;
    }
    char list[96] = "";
    // The count is the total found, which can be larger than the number of addresses kept. The
    // loop stops at those kept, and the line still gives the total.
    uint32_t shown = places.count < kMaxAidPlaces ? places.count : kMaxAidPlaces;
    for (uint32_t i = 0; i < shown; ++i) {
        size_t used = std::strlen(list);
        FormatBounded(list + used, sizeof list - used, i ? " %08X" : "%08X", places.addresses[i]);
    }
    Say(c.output, "    porting aid: %s: %s (%u in all)", what, list, places.count);
}

// Where the import the row expects stands now, or where its DLL's slots lie when the row
// names no function.
void ImportAid(const Checker &c, const HostProfileRow &row)
{
    const char *function = HostImportFunction(row.row);
    // The function may be null, when no name is known for the slot. The search can then only tell
    // where the module's slots lie.
    AidImports found = FindImports(c.image, kHostSimEngineModule, function);
    if (!found.readable)
        return;
    if (function) {
        char what[96];
        FormatBounded(what, sizeof what, "the slot importing %s's %s", kHostSimEngineModule, function);
        SayPlaces(c, what, found.named);
    } else if (found.moduleSlots) {
        Say(c.output, "    porting aid: no function name is known for this slot; %s's %u slots lie from %08X to %08X",
            kHostSimEngineModule, found.moduleSlots, found.firstSlot, found.lastSlot);
    } else {
        Say(c.output, "    porting aid: this file imports nothing from %s", kHostSimEngineModule);
    }
}

void SayImportRow(const Checker &c, const HostProfileRow &row)
{
    const RowFinding &f = c.rows[row.row];
    switch (f.lookup) {
    case ImportLookup::BrokenDirectory:
        // Returns without the aid, whose search would need the same import directory.
        SayRow(c, row, "the import directory cannot be read (or has no end): %s", Verdict(f.asExpected));
        return;
    case ImportLookup::NotInImportTable:
        // A ReadableWord row can come here and still be as expected, since its verdict does not
        // depend on the lookup.
        SayRow(c, row, "in no import address table: %s", Verdict(f.asExpected));
        break;
    case ImportLookup::Found:
        SayRow(c, row, "import of %s: %s: %s", FileText(f.import.module).text, FileText(f.import.function).text,
               Verdict(f.asExpected));
        break;
    }
    // Only these rows expect a certain import, so only for them is there something to search for.
    if (!f.asExpected && row.expect == HostExpect::SimEngineTarget)
        ImportAid(c, row);
}

void SaySlotRow(const Checker &c, const HostProfileRow &row)
{
    const RowFinding &f = c.rows[row.row];
    if (!f.readable) {
        SayRow(c, row, "runs past the end of its section: DIFFERS");
        return;
    }
    SayRow(c, row, "holds %08X: %s", f.value, Verdict(f.asExpected));
    if (!f.asExpected) {
        char what[96];
        FormatBounded(what, sizeof what, "slots of read-only data holding %08X", row.value);
        // Searches for the value the row should hold: if the same value stands in another slot,
        // that is a candidate for the row's new address.
        SayPlaces(c, what, FindSlotsHolding(c.image, row.value));
    }
}

// The operand's meaning: the address a call lands on, or the absolute address or value.
uint32_t OperandValue(const HostProfileRow &row, const HostCodeOperand &operand, const uint8_t *bytes)
{
    uint32_t word = Word(bytes + operand.offset);
    // A relative operand counts from the end of the instruction, taken here as the end of the row.
    // At 00401000 with 5 bytes, the word 00000100 leads to 00401105. Unsigned wrap-around handles
    // backward calls: FFFFFFF0 leads to 00400FF5.
    return operand.relative ? row.address + row.length + word : word;
}

// The site still holds the expected instructions, only their operand moved.
void SayOperand(const Checker &c, const HostProfileRow &row)
{
    const HostCodeOperand *operand = HostCodeOperandOf(row.row);
    const uint8_t *seen = c.rows[row.row].bytes;
    // One bit per byte of the row, four of them set for the operand's word: offset 1 gives 1E,
    // bytes 1 to 4.
    uint32_t wildcards = 0xFu << operand->offset;
    for (uint32_t i = 0; i < row.length; ++i) {
        // Any difference outside the operand means that other instructions stand here, so nothing
        // is said about the operand.
        if (!(wildcards >> i & 1) && seen[i] != row.bytes[i])
            return;
    }
    Say(c.output, "    porting aid: the site holds the expected instructions; %s differs: DOW2.exe 3.19 %08X, here %08X",
        operand->what, OperandValue(row, *operand, row.bytes), OperandValue(row, *operand, seen));
}

void SayCodeAid(const Checker &c, const HostProfileRow &row)
{
    // This call is searched for by its target, because the bytes of a relative call change with
    // the place it stands at.
    if (row.row == SITE_REASONS_CALL) {
        char what[96];
        FormatBounded(what, sizeof what, "calls of HOST_REASONS (%08X) stand at", HostAddress(HOST_REASONS));
        SayPlaces(c, what, FindCallsTo(c.image, HostAddress(HOST_REASONS)));
        return;
    }
    const HostCodeOperand *operand = HostCodeOperandOf(row.row);
    // The mask marks the operand's four bytes as free to differ. Without an operand it is 0 and
    // every byte must match.
    AidCode code = FindCode(c.image, row.bytes, row.length, operand ? 0xFu << operand->offset : 0);
    if (!code.count) {
        Say(c.output, "    porting aid: the expected instructions, operands as wildcards: nowhere");
        return;
    }
    // Three numbers come into play: all places found, those whose operands match too, and those
    // kept for the list. "The first" is printed only when the list is shorter than the total.
    Say(c.output, "    porting aid: the expected instructions, operands as wildcards, stand at %u place%s, %u with "
                  "the operands of DOW2.exe 3.19%s",
        code.count, code.count == 1 ? "" : "s", code.sameOperands, code.shown < code.count ? "; the first:" : ":");
    for (uint32_t i = 0; i < code.shown; ++i) {
        char bytes[3 * kMaxCodeBytes + 1];
        HexBytes(bytes, sizeof bytes, code.places[i].bytes, row.length);
        Say(c.output, "      %08X  %s%s", code.places[i].address, bytes,
            code.places[i].sameOperands ? "  (the same operands)" : "");
    }
}

void SayCodeRow(const Checker &c, const HostProfileRow &row)
{
    const RowFinding &f = c.rows[row.row];
    if (!f.readable) {
        SayRow(c, row, "runs past the end of its section: DIFFERS");
        return;
    }
    char bytes[3 * kMaxCodeBytes + 1];
    HexBytes(bytes, sizeof bytes, f.bytes, row.length);
    // A matching row ends here; the expected bytes and the aid are printed only for one that
    // differs.
    if (f.asExpected) {
        SayRow(c, row, "%s: as in DOW2.exe 3.19", bytes);
        return;
    }
    char expected[3 * kMaxCodeBytes + 1];
    HexBytes(expected, sizeof expected, row.bytes, row.length);
    SayRow(c, row, "%s: DIFFERS, DOW2.exe 3.19 holds %s", bytes, expected);
    SayOperand(c, row);
    SayCodeAid(c, row);
}

void SayRowFinding(const Checker &c, const HostProfileRow &row)
{
    const RowFinding &f = c.rows[row.row];
    // Must come before the switch: the functions below print through SayRow, which needs the
    // section.
    if (!f.section) {
        Say(c.output, "%-27s %08X outside every section of the file: DIFFERS%s", row.name, row.address,
            row.row == HOST_SESSION_POINTER ? ": no session flags, so the match core takes no match for online" : "");
        return;
    }
    switch (row.expect) {
    case HostExpect::SimEngineTarget:
    case HostExpect::ReadableWord:
        SayImportRow(c, row);
        return;
    case HostExpect::SlotValue:
    case HostExpect::SlotValueOrHook:
        SaySlotRow(c, row);
        return;
    case HostExpect::CodeBytes:
        SayCodeRow(c, row);
        return;
    case HostExpect::Function:
        SayRow(c, row, "%s", f.asExpected ? "in code" : "not in a code section: DIFFERS");
        return;
    case HostExpect::Data:
        SayRow(c, row, "data");
        return;
    case HostExpect::Range:
        SayRow(c, row, "to %08X %s", row.address + row.length - 1,
               f.last ? FileText(f.last->name).text : "outside every section: DIFFERS");
        return;
    }
}

int Outcome(const Checker &c, HostRow row)
{
    // The 1 and 0 are the form in which the line functions and verdicts take a patch's outcome.
    return c.rows[row].asExpected ? 1 : 0;
}

HostFindings Findings(const Checker &c)
{
    HostFindings f = {};
    f.setProgress = Outcome(c, SITE_SET_PROGRESS);
    f.globalTicksReadable = c.rows[HOST_IMPORT_GLOBAL_TICKS].asExpected;
    f.globalButtonUpdate = Outcome(c, SITE_GLOBAL_BUTTON_UPDATE);
    f.abilityButtonUpdate = Outcome(c, SITE_ABILITY_BUTTON_UPDATE);
    f.reasonsCall = Outcome(c, SITE_REASONS_CALL);
    f.simulate = Outcome(c, SITE_IMPORT_SIMULATE);
    f.simulatePre = Outcome(c, SITE_IMPORT_SIMULATE_PRE);
    f.matchEnd = Outcome(c, SITE_IMPORT_MATCH_END);
    f.gameOver = Outcome(c, SITE_IMPORT_SET_GAME_OVER);
    f.endScript = Outcome(c, SITE_IMPORT_END_SCRIPT);
    f.loadingScreen = Outcome(c, SITE_LOADING_SCREEN_BUILDER);
    // The three places are indexed by ClockHost. ClockLines pairs the same hosts with the same
    // sites in its own table, and the two must agree.
    f.clockSlot[kHostMenuButton] = Outcome(c, SITE_MENU_BUTTON_FRAME);
    f.clockSlot[kHostVictoryPanel] = Outcome(c, SITE_VP_PANEL_FRAME);
    f.clockSlot[kHostMinimap] = Outcome(c, SITE_MINIMAP_FRAME);
    f.reasonsFunction = c.rows[HOST_REASONS].asExpected;
    f.globalUpdateFunction = c.rows[HOST_GLOBAL_BUTTON_UPDATE].asExpected;
    f.abilityUpdateFunction = c.rows[HOST_ABILITY_BUTTON_UPDATE].asExpected;
    f.menuFrameFunction = c.rows[HOST_MENU_FRAME_UPDATE].asExpected;
    f.minimapFrameFunction = c.rows[HOST_MINIMAP_FRAME_UPDATE].asExpected;
    f.sessionPointer = c.rows[HOST_SESSION_POINTER].asExpected;
    f.readOnlyData = c.rows[HOST_RDATA_RANGE].asExpected;
    return f;
}

// Quellin.log, in the order the add-on places its recharge patches.
void RechargeLines(const Checker &c, const HostFindings &f)
{
    char line[kFeatureLineChars];
    Say(c.output, "Quellin.log will say:");
    PlacedFeatureLine(line, sizeof line, FEATURE_SET_PROGRESS, f.setProgress);
    Say(c.output, "  %s", line);
    // A failed SetProgress hook ends the list, so the results found for the later places are not
    // printed as log lines.
    if (!RechargeNumbersPlaced(f.setProgress)) {
        Say(c.output, "  (nothing else: without the SetProgress hook the numbers are off, and the add-on tries no "
                      "other recharge place)");
        return;
    }
    // The same rule that decides the verdict on the global buttons, so the predicted log line and
    // the verdict cannot disagree about it.
    bool globalExact = GlobalButtonsExact(f.globalTicksReadable, f.globalButtonUpdate);
    PlacedFeatureLine(line, sizeof line, FEATURE_GLOBAL_BUTTON_UPDATE, globalExact ? 1 : 0);
    Say(c.output, "  %s", line);
    // False means that there is no line for this case, and then nothing is printed.
    if (AbilityButtonUpdateLine(line, sizeof line, f.abilityButtonUpdate, globalExact))
        Say(c.output, "  %s", line);
    if (!ReasonsCallTried(f.abilityButtonUpdate)) {
        Say(c.output, "  (no reasons call line: the add-on redirects that call only inside the update it hooked)");
        return;
    }
    if (PlacedFeatureLine(line, sizeof line, FEATURE_REASONS_CALL, f.reasonsCall))
        Say(c.output, "  %s", line);
}

// MatchState.log, in the order the match core's hook thread installs its hooks.
void MatchCoreLines(const Checker &c, const HostFindings &f)
{
    char line[kFeatureLineChars];
    Say(c.output, "MatchState.log will say (when this add-on runs the match core):");
    // The other hooks depend on this one, so a single line replaces all those below.
    if (f.simulate != 1) {
        SimulateImportMissingLine(line, sizeof line);
        Say(c.output, "  %s", line);
        return;
    }
    MatchEndHooksLine(line, sizeof line, f.gameOver, f.endScript);
    Say(c.output, "  %s", line);
    if (PlacedFeatureLine(line, sizeof line, FEATURE_LOADING_SCREEN, f.loadingScreen))
        Say(c.output, "  %s", line);
    SimHooksInstalledLine(line, sizeof line, f.simulatePre, f.matchEnd);
    Say(c.output, "  %s", line);
}

void ClockLines(const Checker &c, const HostFindings &f)
{
    // The position in this table is the ClockHost, used below both for the finding and for the
    // line's text.
    static const HostRow kSlots[kClockHostCount] = {SITE_MENU_BUTTON_FRAME, SITE_VP_PANEL_FRAME, SITE_MINIMAP_FRAME};
    char line[kFeatureLineChars];
    Say(c.output, "MatchState.log will say (when a sibling clock asks for the clock):");
    for (int host = 0; host < kClockHostCount; ++host) {
        const HostProfileRow &slot = HostProfileEntry(kSlots[host]);
        // Stays 0 when the slot lies outside every section or cannot be read.
        uint32_t value = c.rows[slot.row].value;
        // On disk a slot holds the game's own function or something else: never a sibling's hook.
        FormatClockSlotLine(line, sizeof line, static_cast<ClockHost>(host), f.clockSlot[host], value, slot.value,
                            slot.address, value);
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
    // The profile's addresses are absolute, so with another base they would point at unrelated
    // bytes and each comparison would mean nothing.
    if (image.imageBase != kHostImageBase) {
        Say(output, "not a game executable: image base %08X, but every place of DOW2.exe 3.19 is an address of "
                    "its image at %08X",
            image.imageBase, kHostImageBase);
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }

    Checker c = {image, output, {}};
    // All rows are found first, because the test below looks at the whole set.
    for (int row = 0; row < HOST_ROW_COUNT; ++row)
        c.rows[row] = Find(image, HostProfileEntry(static_cast<HostRow>(row)));
    if (!AnyPlaceOfTheGame(c)) {
        Say(output, "this is not DOW2.exe 3.19 (no place of the game found): check the file you gave");
        return CHECK_NOT_A_GAME_EXECUTABLE;
    }

    // Printed only once the file has passed the tests above, so a refused file gets a single line
    // with its reason.
    Say(output, "PE32 i386 executable, image base %08X, %d sections", image.imageBase, image.sectionCount);
    Say(output, "The places of DOW2.exe 3.19, as the game will hold them in memory:");
    for (int row = 0; row < HOST_ROW_COUNT; ++row)
        SayRowFinding(c, HostProfileEntry(static_cast<HostRow>(row)));

    HostFindings findings = Findings(c);
    FeatureVerdict verdicts[CHECKED_FEATURE_COUNT];
    DecideFeatures(findings, verdicts);
    Say(output, "What the add-on will do with this DOW2.exe:");
    bool everyFeatureWorks = true;
    for (int i = 0; i < CHECKED_FEATURE_COUNT; ++i) {
        Say(output, "  %s: %s", CheckedFeatureName(static_cast<CheckedFeature>(i)), verdicts[i].text);
        // A feature that works only in part counts against the file as well, so one "works
        // without" is enough for the status that says some feature fails.
        everyFeatureWorks &= verdicts[i].state == FeatureState::Works;
    }

    RechargeLines(c, findings);
    MatchCoreLines(c, findings);
    ClockLines(c, findings);
    char closing[kCheckLineChars];
    ClosingLine(verdicts, closing, sizeof closing);
    // Passed as an argument and not as the format, so a percent sign in the text would be printed
    // as it stands.
    Say(output, "%s", closing);
    return everyFeatureWorks ? CHECK_EVERY_FEATURE_WORKS : CHECK_SOME_FEATURE_FAILS;
}
