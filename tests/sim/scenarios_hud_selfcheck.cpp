// The simulated HUD on its own, without the add-on: the movie's virtual table and commands,
// the host's ability button update through its slot, the selection and the ground truth,
// recharges that stand still, the HUD thread beside the simulation, and that every check
// they make catches the fault it is there for.
#include <cmath>
#include <cstring>

#include "hud_forms.h"
#include "hud_thread.h"

using namespace sim;

namespace {

// The argument vector is taken by value and lives until the call returns, so the pointer handed on
// stays valid throughout. The return value tells whether the command ran, not whether it changed a
// clip: setting text on a missing clip still gives true. With result left null, the call is
// recorded as one that wants no result.
bool Run(HudMovie *movie, const char *name, std::vector<MovieRecord> args, MovieRecord *result = nullptr)
{
    return CallMovieFunction(movie, name, result, args.data(), static_cast<uint32_t>(args.size()));
}

// Asks the movie itself, through the command, where ClipState looks at the simulation's own state.
// It therefore adds an entry to the movie's record of calls, which matters wherever calls are
// counted. It takes dot paths; a slash path finds nothing.
bool Exists(HudMovie *movie, const char *path)
{
    // The record must start zeroed: the movie reports a fault for a result record that was not
    // cleared and writes no answer into it.
    MovieRecord result{};
    Expect(Run(movie, "Receive_DoesInstanceExist", {StringRecord(path)}, &result), "DoesInstanceExist to run");
    // The whole record is checked, not only the answer, so a result with stray bits in the
    // reserved word or the second payload word fails here instead of passing as true or false.
    Expect(result.kind == kMovieBoolean && result.reserved == 0 && result.payload[0] <= 1 && result.payload[1] == 0,
           "a Boolean from DoesInstanceExist(%s), found kind %u, %08X %08X", path, result.kind, result.payload[0],
           result.payload[1]);
    return result.payload[0] == 1;
}

// The source is a slash path, while the name is the bare name of the copy, which lands beside the
// source: "/ability_btn07/count" with "ov_cd" gives ability_btn07.ov_cd. A false result means that
// no copy was made; whether that also left a fault is for the caller to check.
bool Duplicate(HudMovie *movie, const char *source, const char *name)
{
    MovieRecord result{};
    Expect(Run(movie, "Receive_DuplicateMovieClip", {StringRecord(source), StringRecord(name)}, &result),
           "DuplicateMovieClip to run");
    Expect(result.kind == kMovieBoolean, "a Boolean from DuplicateMovieClip(%s, %s)", source, name);
    return result.payload[0] == 1;
}

// Copying the four bytes avoids reading a word through a byte pointer, which would break the
// aliasing rules and could be misaligned.
uint32_t WordAt(const uint8_t *object, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, object + offset, 4);
    return value;
}

// Decodes a five-byte relative jump: one opcode byte, then a displacement counted from the next
// instruction. A jump at 0x1000 with displacement 0x20 leads to 0x1025. Unsigned arithmetic wraps,
// so a backward jump works too: 0xFFFFFFF0 at the same site gives 0xFF5.
uint32_t JumpTarget(uint32_t site)
{
    return site + 5 + ReadWord(site + 1);
}

// Compares the memory at the row's address with the bytes the profile lists for it, so that a
// check built on that site starts from the code it expects.
void ExpectRowBytes(HostRow row)
{
    const HostProfileRow &entry = HostProfileEntry(row);
    Expect(std::memcmp(reinterpret_cast<const void *>(entry.address), entry.bytes, entry.length) == 0,
           "the bytes of DOW2.exe 3.19 at %s", entry.name);
}

// The flags are compared as bytes with 0 or 1, so a widget byte of 2 fails even where true is
// expected.
void ExpectButton(int button, bool enabled, bool visible, const char *when)
{
    const uint8_t *widget = ButtonWidget(button);
    Expect(widget[kWidgetEnabled] == enabled && widget[kWidgetVisible] == visible,
           "button %d %s: enabled %d, visible %d; found %u, %u", button, when, enabled, visible,
           widget[kWidgetEnabled], widget[kWidgetVisible]);
}

// The control has three owner words, one for each owner kind, and only the one of the given kind
// may be filled. Kind 2 with owner 0x2222 expects 0, 0, 0x2222. For an empty button pass ability
// 0: all three words must then be zero whatever owner is given. The kind is used as an index and
// must be below 3.
void ExpectControl(int button, uint32_t ability, uint32_t kind, uint32_t owner)
{
    const uint8_t *control = ButtonControl(button);
    uint32_t owners[3] = {};
    if (ability)
        owners[kind] = owner;
    Expect(WordAt(control, kControlAbility) == ability && WordAt(control, kControlOwnerKind) == kind &&
               WordAt(control, kControlOwners) == owners[0] && WordAt(control, kControlOwners + 4) == owners[1] &&
               WordAt(control, kControlOwners + 8) == owners[2],
           "control %d to hold ability %u of owner kind %u, owner %u", button, ability, kind, owner);
    // The link to the widget has to survive every change of selection, because the same sixteen
    // controls are filled again for another squad.
    Expect(WordAt(control, kControlWidget) == reinterpret_cast<uint32_t>(ButtonWidget(button)),
           "control %d to keep its widget", button);
}

} // namespace

// The steps build on each other: the copy ov_cd, the field probe and their values made early are
// read again by the later checks, and the call totals at the end depend on every command in
// between. Adding or moving a command can therefore change what a later check finds.
SCENARIO(hud_selfcheck_movie)
{
    HudMovie *movie = MakeHudMovie();
    const uint32_t vtable = movie->vtable;
    Expect(vtable == MovieVtable() && InHostReadOnlyData(vtable) && InHostReadOnlyData(vtable + kMovieSlots * 4 - 1),
           "the movie's virtual table in the host's read-only data, found %08X", vtable);
    // The protection is asked of the system, since lying within the right address range does not
    // show that the page is closed to writing.
    MEMORY_BASIC_INFORMATION info;
    VirtualQuery(reinterpret_cast<void *>(vtable), &info, sizeof info);
    Expect(info.Protect == PAGE_READONLY, "the virtual table's page read-only, found %08lX", info.Protect);
    const auto *slots = reinterpret_cast<const uint32_t *>(vtable);
    // Every slot must be filled, and the slots other than the two named ones must not share code
    // with those two. A call through a wrong slot then cannot pass for a SetPathValue or a
    // CallFunction.
    for (int slot = 0; slot < kMovieSlots; ++slot)
        Expect(slots[slot] != 0 && (slot == kSlotSetPathValue || slot == kSlotCallFunction ||
                                    (slots[slot] != slots[kSlotSetPathValue] && slots[slot] != slots[kSlotCallFunction])),
               "slot %d to lead to code of its own", slot);

    // Sixteen ability buttons with three clips each (the button, its count, the count's text) give
    // 48, the global_abilities clip 1, and eight global buttons with three clips each 24.
    Expect(ClipPaths(movie).size() == 16 * 3 + 1 + 8 * 3, "73 clips in the standard HUD, found %zu",
           ClipPaths(movie).size());
    Clip field = ClipState(movie, "global_abilities.global_btn07.count.count_text");
    Expect(field.exists && field.textField && field.visible && field.text.empty(), "an empty visible text field");
    // textColorSet tells a colour given by a command from the one the clip came with, so a test
    // can see that nobody has touched it.
    Expect(field.textColor == kGameCountTextColor && field.textColor != 0xFFFFFF && !field.textColorSet,
           "the count text in the game's own colour, not white, found %06X", field.textColor);
    Expect(Exists(movie, "ability_btn15.count.count_text") && Exists(movie, "ability_btn00.count"),
           "the ability buttons' count clips to exist");
    Expect(!Exists(movie, "ability_btn16") && !Exists(movie, "ability_btn07.ov_cd") &&
               !Exists(movie, "/ability_btn07/count"),
           "no instance at a path of no clip, nor at a slash path");

    // A duplicate: beside the source, with its children, as the source is.
    Run(movie, "Receive_SetVisible", {StringRecord("ability_btn07.count"), BooleanRecord(false)});
    // The source is hidden and given a text first because a new count clip is visible and empty.
    // Only with changed values can the copy show that it took over the source's state and was not
    // made afresh.
    Run(movie, "Receive_SetText", {StringRecord("ability_btn07.count.count_text"), StringRecord("12")});
    Expect(Duplicate(movie, "/ability_btn07/count", "ov_cd"), "the count clip duplicated");
    Clip copy = ClipState(movie, "ability_btn07.ov_cd");
    Clip copyText = ClipState(movie, "ability_btn07.ov_cd.count_text");
    Expect(copy.exists && !copy.visible && copyText.exists && copyText.textField && copyText.text == "12",
           "the copy hidden as its source, with the text field and its text");
    Expect(Exists(movie, "ability_btn07.ov_cd.count_text"), "the copy's child addressed as a dot path");
    Expect(ClipState(movie, "ability_btn07.count.count_text").text == "12", "the source kept");
    Expect(copyText.textColor == kGameCountTextColor && !copyText.textColorSet,
           "the copy's text in the game's own colour");
    Expect(Duplicate(movie, "/global_abilities/global_btn02/count", "ov_cd") &&
               Exists(movie, "global_abilities.global_btn02.ov_cd.count_text"),
           "a global button's count clip duplicated beside it");
    // A refused copy gives false but is no fault here: the check for an empty MovieFault further
    // down still has to hold after both.
    Expect(!Duplicate(movie, "/ability_btn06/nothing", "ov_cd") && !Duplicate(movie, "ability_btn06.count", "ov_cd") &&
               !Exists(movie, "ability_btn06.ov_cd"),
           "no copy of a missing source, nor of one given as a dot path");

    // Commands change the clip they name; strings are copied.
    char buffer[16] = "7";
    Run(movie, "Receive_SetText", {StringRecord("ability_btn07.ov_cd.count_text"), StringRecord(buffer)});
    // The caller's buffer is overwritten right after the call. Had the movie kept the pointer, the
    // field would now read "x" instead of "7".
    std::strcpy(buffer, "x");
    Run(movie, "Receive_SetVisible", {StringRecord("ability_btn07.ov_cd"), BooleanRecord(true)});
    // The numbers in these commands are exactly representable as doubles, which is why the checks
    // below can compare them with ==.
    Run(movie, "Receive_SetMovieClipPosition", {StringRecord("ability_btn07.ov_cd"), NumberRecord(12.5), NumberRecord(-3)});
    Run(movie, "Receive_SetMovieClipScale", {StringRecord("ability_btn07.ov_cd"), NumberRecord(80), NumberRecord(120)});
    Run(movie, "Receive_SetTextColor", {StringRecord("ability_btn07.ov_cd.count_text"), NumberRecord(0xFFCC00)});
    copy = ClipState(movie, "ability_btn07.ov_cd");
    copyText = ClipState(movie, "ability_btn07.ov_cd.count_text");
    Expect(copyText.text == "7", "the text as given, not as the buffer is now, found \"%s\"", copyText.text.c_str());
    Expect(copy.visible && copy.x == 12.5 && copy.y == -3 && copy.scaleX == 80 && copy.scaleY == 120,
           "the copy visible at 12.5, -3 scaled 80, 120");
    Expect(copyText.textColorSet && copyText.textColor == 0xFFCC00 && !copy.textColorSet, "the colour of the text");
    // A known command on a path of no clip counts as run, so its return value cannot be used to
    // learn whether the clip is there.
    Expect(Run(movie, "Receive_SetText", {StringRecord("ability_btn99.count_text"), StringRecord("1")}) &&
               !ClipState(movie, "ability_btn99.count_text").exists,
           "a command on a missing clip to run and make nothing");

    MovieRecord made{};
    // After the name come depth, x, y, width and height. All five numbers differ, so two of them
    // swapped would show in the check of the field.
    Expect(Run(movie, "_root.createTextField",
               {StringRecord("probe"), NumberRecord(7), NumberRecord(10), NumberRecord(20), NumberRecord(30),
                NumberRecord(40)},
               &made) &&
               made.kind == kMovieBoolean && made.payload[0] == 1,
           "createTextField to make its field");
    Clip probe = ClipState(movie, "probe");
    Expect(probe.exists && probe.textField && probe.depth == 7 && probe.x == 10 && probe.y == 20 &&
               probe.width == 30 && probe.height == 40,
           "a text field at the root where asked");
    // An unknown command is refused through its return value alone and leaves no fault behind.
    Expect(!Run(movie, "Receive_Nothing", {StringRecord("probe")}), "an unknown command not run");

    std::strcpy(buffer, "center");
    Expect(SetMoviePathValue(movie, "_root.ability_btn07.ov_cd.count_text.autoSize", StringRecord(buffer)),
           "a property set");
    // The buffer that held "center" is changed before the property is read back, the same trap as
    // for the text: a kept pointer would now give "left".
    std::strcpy(buffer, "left");
    Expect(SetMoviePathValue(movie, "_root.probe._alpha", NumberRecord(50)), "a number property set");
    // A property path must start at _root, unlike the clip paths of the commands. Had the second
    // call been accepted, autoSize would be "left" and the property check after this would fail.
    Expect(!SetMoviePathValue(movie, "_root.ability_btn99.count_text.autoSize", StringRecord("center")) &&
               !SetMoviePathValue(movie, "ability_btn07.ov_cd.count_text.autoSize", StringRecord("left")),
           "no property of a missing clip, nor at a path outside _root");
    auto properties = ClipState(movie, "ability_btn07.ov_cd.count_text").properties;
    // The size is tested first because operator[] would add an empty entry for a missing key and
    // so make the count right by itself.
    Expect(properties.size() == 1 && properties["autoSize"] == StringValue("center"),
           "autoSize \"center\", the only property of the field");
    Expect(ClipState(movie, "probe").properties["_alpha"] == NumberValue(50), "_alpha 50");

    // The record of calls.
    ClearMovieCalls(movie);
    // From the cleared record on, four calls follow in a fixed order: a plain command, one with a
    // result, an unknown one and a property. The checks below address them by that index, so
    // nothing may be called in between.
    Run(movie, "Receive_SetText", {StringRecord("probe"), StringRecord("3")});
    Exists(movie, "probe");
    Run(movie, "Receive_Nothing", {});
    SetMoviePathValue(movie, "_root.probe.autoSize", StringRecord("right"));
    std::vector<MovieCall> calls = MovieCalls(movie);
    Expect(calls.size() == 4, "4 calls recorded, found %zu", calls.size());
    Expect(calls[0].operation == "CallFunction" && calls[0].name == "Receive_SetText" && calls[0].args.size() == 2 &&
               calls[0].args[0] == StringValue("probe") && calls[0].args[1] == StringValue("3") &&
               !calls[0].wantsResult && calls[0].returned && calls[0].known && calls[0].fault.empty() &&
               calls[0].thread == GetCurrentThreadId(),
           "SetText recorded as made");
    // This entry comes from Exists, which passes a result record; the record of calls keeps the
    // answer as well as the arguments.
    Expect(calls[1].wantsResult && calls[1].result == BooleanValue(true) && calls[1].returned,
           "DoesInstanceExist recorded with its result");
    Expect(!calls[2].known && !calls[2].returned && calls[2].name == "Receive_Nothing", "the unknown command recorded");
    Expect(calls[3].operation == "SetPathValue" && calls[3].name == "_root.probe.autoSize" && calls[3].mode == 0 &&
               calls[3].args.size() == 1 && calls[3].args[0].Describe() == "\"right\"" && calls[3].returned,
           "SetPathValue recorded");
    // Everything up to here, the refused copies and unknown commands included, must be free of
    // faults; otherwise the faults provoked next could not be told from earlier ones.
    Expect(MovieFault(movie).empty(), "no fault so far, found: %s", MovieFault(movie).c_str());

    // Calls against the host's rules are faults, and change nothing.
    auto expectFault = [movie](const char *fault) {
        // Only the beginning of the message is compared, so each case names the part that
        // identifies the broken rule. The fault is cleared afterwards, so that the next case is
        // judged on its own.
        std::string found = MovieFault(movie);
        Expect(found.rfind(fault, 0) == 0, "the fault \"%s...\", found \"%s\"", fault, found.c_str());
        ClearMovieFault(movie);
    };
    MovieRecord two = BooleanRecord(true);
    // BooleanRecord cannot make such a value, so the payload is spoilt by hand. The fault counts
    // arguments from 1, so the Boolean after the path is argument 2.
    two.payload[0] = 2;
    Run(movie, "Receive_SetVisible", {StringRecord("probe"), two});
    expectFault("CallFunction Receive_SetVisible: argument 2: a Boolean payload 0 or 1");
    MovieRecord reserved = NumberRecord(1);
    reserved.reserved = 1;
    Run(movie, "Receive_SetMovieClipPosition", {StringRecord("probe"), NumberRecord(1), reserved});
    expectFault("CallFunction Receive_SetMovieClipPosition: argument 3: the reserved word");
    // A filled record serves as the result here. Its payload is 0 and probe exists, so an answer
    // written in spite of the fault would turn it to 1.
    MovieRecord uncleared = BooleanRecord(false);
    Run(movie, "Receive_DoesInstanceExist", {StringRecord("probe")}, &uncleared);
    expectFault("CallFunction Receive_DoesInstanceExist: the result record cleared");
    Expect(uncleared.payload[0] == 0, "no result written into a record that was not cleared");
    // The fault describes the arguments by one letter each, S for a String and N for a Number: the
    // command wants two Strings and is given a String and a Number.
    Run(movie, "Receive_SetText", {StringRecord("probe"), NumberRecord(4)});
    expectFault("CallFunction Receive_SetText: arguments SS, given SN");
    SetMoviePathValue(movie, "_root.probe.autoSize", StringRecord("left"), 1);
    expectFault("SetPathValue _root.probe.autoSize: mode 0, given 1");
    // SetPathValue entered with the direction flag set (std; jmp [slot]).
    const MovieRecord left = StringRecord("left");
    // The helper functions cannot set the direction flag, so the slot is entered from generated
    // code, with the movie in ECX and the path, the record's address and mode 0 as arguments. The
    // record is a named variable so that its address holds through the call.
    Registers in = SentinelRegisters();
    in.ecx = reinterpret_cast<uint32_t>(movie);
    CallWithRegisters(Code().Bytes({0xFD}).JumpThrough(vtable + 4 * kSlotSetPathValue).Finish(), in,
                      {reinterpret_cast<uint32_t>("_root.probe.autoSize"), reinterpret_cast<uint32_t>(&left), 0});
    expectFault("SetPathValue _root.probe.autoSize: the direction flag clear");
    probe = ClipState(movie, "probe");
    // Each value is one that a faulty call tried to change: visible by the payload of 2, x from 10
    // to 1, the text from "3" to 4, and autoSize from "right" to "left".
    Expect(probe.visible && probe.x == 10 && probe.text == "3" && probe.properties["autoSize"] == StringValue("right"),
           "the faulty calls to change nothing");
    // What a copy over a clip of its name does is the game's own: no one may count on it.
    Run(movie, "Receive_SetText", {StringRecord("ability_btn07.count.count_text"), StringRecord("30")});
    // Unlike a missing source, a name already taken is a fault as well as a false result. The
    // source was set to "30" just before, so the copy's old "7" proves that it was not replaced.
    Expect(!Duplicate(movie, "/ability_btn07/count", "ov_cd"), "no copy over the copy there");
    expectFault("CallFunction Receive_DuplicateMovieClip: no copy ability_btn07.ov_cd made over the clip of that name");
    Expect(ClipState(movie, "ability_btn07.ov_cd.count_text").text == "7", "the copy there kept as it was");

    // A HUD without some count clips; each movie keeps its own calls.
    HudMovie *bare = MakeHudMovie({"ability_btn03.count", "global_abilities.global_btn05.count"});
    // Leaving out a count clip takes its text field with it, while the button that held it and the
    // neighbouring count clips remain.
    Expect(Exists(bare, "ability_btn03") && !Exists(bare, "ability_btn03.count") &&
               !Exists(bare, "ability_btn03.count.count_text") && !Exists(bare, "global_abilities.global_btn05.count") &&
               Exists(bare, "ability_btn04.count") && Exists(bare, "global_abilities.global_btn05"),
           "only the count clips left out missing");
    Expect(!Duplicate(bare, "/ability_btn03/count", "ov_cd"), "no copy of a missing count clip");
    // The bare movie had six questions and one copy. The first had the four recorded calls, five
    // faulty ones made through the helpers, the one entered from generated code, then a text and a
    // refused copy: 12. Looking with ClipState is not counted.
    Expect(MovieCalls(bare).size() == 7 && MovieCalls(movie).size() == 12, "7 calls on the bare movie, 12 on the first");
}

// Button 0 carries the scenario: its ability is recharging throughout, so its update passes
// through both the reasons call and SetProgress, and the hooks and patches laid further down have
// something to break.
SCENARIO(hud_selfcheck_update)
{
    PrepareHost();
    HudMovie *movie = MakeHudMovie();
    LayHud(movie);
    const uint32_t update = Address(HOST_ABILITY_BUTTON_UPDATE);
    const uint32_t slot = Address(SITE_ABILITY_BUTTON_UPDATE);
    // The slot is compared with the host's function and with the profile's own value, so the two
    // sources for the same address must agree before a hook is laid there.
    Expect(ReadWord(slot) == update && update == HostProfileEntry(SITE_ABILITY_BUTTON_UPDATE).value,
           "the slot to hold the host's update");
    ExpectRowBytes(SITE_REASONS_CALL);
    ExpectRowBytes(SITE_SET_PROGRESS);
    for (int button = 0; button < kAbilityButtons; ++button) {
        const uint8_t *widget = ButtonWidget(button);
        char path[16];
        // The path takes 14 characters and its terminator, which fits the 16 bytes for every
        // two-digit button number.
        snprintf(path, sizeof path, "/ability_btn%02d", button);
        const auto *form = reinterpret_cast<const HudForm *>(WordAt(widget, kWidgetForm));
        Expect(form->movie == movie && std::strcmp(reinterpret_cast<const char *>(widget + kWidgetSlashPath), path) == 0 &&
                   std::strcmp(reinterpret_cast<const char *>(widget + kWidgetIdentification), path) == 0,
               "widget %d on the HUD's form with its paths %s", button, path);
        ExpectControl(button, 0, 0, 0);
    }

    // A spy in front of HOST_REASONS keeps the address its caller returns to.
    static uint32_t returnAddress, spyCalls;
    // The target must be read before the spy is laid, since LayJump overwrites the very jump it is
    // read from. Read later, it would lead to the spy itself, and the spy would jump to itself
    // without end.
    const uint32_t reasons = JumpTarget(Address(HOST_REASONS));
    // The spy jumps on instead of calling, so the stack is as the caller left it. After the push
    // the return address stands at [esp+4], and EAX is restored before going on. Both variables
    // are static because their addresses are written into the code.
    LayJump(Address(HOST_REASONS), Code()
                                       .Bytes({0x50, 0x8B, 0x44, 0x24, 0x04, 0xA3})  // push eax; mov eax, [esp+4]; mov [..], eax
                                       .Word(reinterpret_cast<uint32_t>(&returnAddress))
                                       .Bytes({0x58})  // pop eax
                                       .Increment(reinterpret_cast<uint32_t>(&spyCalls))
                                       .Jump(reasons)
                                       .Finish());

    DefineAbility(101, 50);
    DefineAbility(102, 30);
    DefineAbility(103, 7);
    const int squad = AddSquad(1, 0x5001, {101, 102, 103});
    static World world;
    HostSimulatePre(world);
    HostTicks(world, 10);
    SelectSquad(squad);
    // Used at tick 10 and seen at tick 15, ability 101 is 5 of its 50 ticks through: a share of
    // 0.1. A tick lasts 100 ms, so the 45 ticks left are 4500 ms, shown as 5 s because seconds are
    // rounded up.
    UseAbility(squad, 101);
    HostTicks(world, 5);
    LockAbility(squad, 103, true);
    HudFrame();
    // Empty buttons ask for their reasons too, hence 16 calls for three abilities. The return
    // address is the call site plus 5, the length of the call instruction.
    Expect(spyCalls == 16 && returnAddress == Address(SITE_REASONS_CALL) + 5,
           "16 reasons calls returning to %08X, found %u to %08X", Address(SITE_REASONS_CALL) + 5, spyCalls,
           returnAddress);
    Expect(HostUpdateCount() == 16, "16 host updates, found %u", HostUpdateCount());

    AbilityTruth recharging = ButtonTruth(0);
    Expect(recharging.recharging && recharging.share == 0.1f && recharging.msLeft == 4500 &&
               recharging.reasons == std::vector<uint32_t>{kReasonRecharging},
           "ability 101 recharging a tenth through, 4500 ms left");
    Expect(DrawnSweep(0) == 0.1f, "the sweep 0.1 drawn by SetProgress, found %g", DrawnSweep(0));
    Expect(TrueSecondsLeft(0) == 5, "5 s left, found %d", TrueSecondsLeft(0));
    ExpectButton(0, false, true, "recharging");
    Expect(DrawnSweep(1) == 0.0f && TrueSecondsLeft(1) == 0 && ButtonTruth(1).usable, "a usable button's sweep cleared");
    ExpectButton(1, true, true, "usable");
    // A sweep of 0 means that SetProgress was called to clear it; NaN means that nothing was
    // drawn. NaN is unequal to everything, itself included, so it has to be tested with isnan.
    Expect(std::isnan(DrawnSweep(2)) && ButtonTruth(2).reasons == std::vector<uint32_t>{kReasonLocked},
           "no sweep on a locked button");
    ExpectButton(2, false, true, "locked");
    for (int button = 3; button < kAbilityButtons; ++button) {
        Expect(std::isnan(DrawnSweep(button)) && TrueSecondsLeft(button) == 0, "no sweep on empty button %d", button);
        ExpectButton(button, false, false, "empty");
    }

    // HOST_REASONS gets the control and the codes of the button updated.
    const struct {
        int button;
        uint32_t ability;
        std::vector<uint32_t> codes;
    } reasonCases[] = {{0, 101, {kReasonRecharging}}, {2, 103, {kReasonLocked}}, {1, 102, {}}};
    for (const auto &c : reasonCases) {
        // A single button is updated because the last reasons call is what gets inspected; after a
        // whole frame that would be another button's. Only as many codes are compared as the case
        // lists.
        UpdateButton(c.button);
        HostReasonsCall seen = LastHostReasonsCall();
        Expect(seen.ecx == reinterpret_cast<uint32_t>(ButtonControl(c.button)) && seen.first == c.ability &&
                   seen.second == 0x5001 &&
                   std::equal(c.codes.begin(), c.codes.end(), HostReasonCodes()),
               "HOST_REASONS to see control %d, ability %u of owner 0x5001 and its codes", c.button, c.ability);
    }
    // The recharge comes first in the codes and the lock second. The sweep is still drawn, whereas
    // button 2, locked without recharging, has none.
    LockAbility(squad, 101, true);
    UpdateButton(0);
    Expect(HostReasonCodes()[0] == kReasonRecharging && HostReasonCodes()[1] == kReasonLocked && DrawnSweep(0) == 0.1f,
           "a locked recharge: both codes, the sweep drawn");
    ExpectButton(0, false, true, "locked while recharging");
    LockAbility(squad, 101, false);

    // Faults of a hook in the slot, each named by the first thing it breaks.
    const std::vector<SlotHook> hooks = {
        {{}, true, ""},
        {{0xBB, 0x78, 0x56, 0x34, 0x12}, true, "EBX"},            // mov ebx, 0x12345678
        {{0xBA, 0x00, 0x00, 0x00, 0x00}, true, "the host's update to get"},  // mov edx, 0
        {{0xC2, 0x04, 0x00}, false, "one run of the host's ability button update"},  // ret 4
        {{0xC3}, false, "ESP"},                                   // ret: the argument stays
    };
    // The hook without bytes goes straight on to the host and must bring no report. Of the two
    // that return at once, ret 4 leaves the stack right and shows only by the update that did not
    // run, while a plain ret leaves the four-byte argument behind and shows in ESP.
    ExpectSlotHooksReported(slot, hooks, [](std::string *problem) { UpdateButton(0, problem); },
                            "a hook in the ability button update's slot");

    // Faults of the host's own calls inside the update, as patches there could make them.
    const struct {
        HostRow site;
        std::vector<uint8_t> code;
        const char *reported;
    } patches[] = {
        {SITE_SET_PROGRESS, {0x31, 0xF6}, "ESI"},  // xor esi, esi
        {SITE_SET_PROGRESS, {0x4F}, "EDI"},        // dec edi
        {SITE_SET_PROGRESS, {0x40}, "EAX"},        // inc eax: the widget
        {SITE_REASONS_CALL, {0xB9, 0x00, 0x00, 0x00, 0x00}, "HOST_REASONS to see the control"},  // mov ecx, 0
        {SITE_REASONS_CALL, {0x31, 0xED}, "EBP"},  // xor ebp, ebp
    };
    for (const auto &patch : patches) {
        // Both calls are laid afresh before each patch, so that the one before is gone and a
        // report can only come from the patch under test.
        LaySetProgress();
        LayReasons();
        if (patch.site == SITE_SET_PROGRESS)
            LaySetProgressPatch(patch.code);
        else
            LayCall(Address(SITE_REASONS_CALL), Code().Bytes(patch.code).Jump(Address(HOST_REASONS)).Finish());
        std::string problem;
        // With a string given, the update's problem is handed back for comparison with the
        // expected name.
        UpdateButton(0, &problem);
        ExpectReported(problem, patch.reported, "a patch inside the ability button update");
    }
    // The last patch is taken out again, and a whole frame then has to run with both calls as they
    // were laid.
    LaySetProgress();
    LayReasons();
    HudFrame();
}

// Ownership differs between the squads in both kind and number, and abilities 201 and 202 belong
// to both in a different order. A control left over from the other squad therefore cannot pass for
// the right one.
SCENARIO(hud_selfcheck_selection)
{
    PrepareHost();
    LayHud(MakeHudMovie());
    DefineAbility(201, 40);
    DefineAbility(202, 25);
    DefineAbility(203, 12);
    const int a = AddSquad(0, 0x1111, {201, 202});
    const int b = AddSquad(2, 0x2222, {202, 203, 201});
    static World world;
    HostSimulatePre(world);
    // ShownSquad has two values besides a squad: -2 until a frame has run, and -1 once a frame has
    // found nothing selected.
    Expect(ShownSquad() == -2, "no selection taken before the first frame");
    HudFrame();
    Expect(ShownSquad() == -1, "no squad selected");
    for (int button = 0; button < kAbilityButtons; ++button)
        ExpectButton(button, false, false, "with nothing selected");

    SelectSquad(a);
    // SelectSquad alone changes neither the shown squad nor the controls; a frame has to follow
    // before any check on the buttons.
    Expect(ShownSquad() == -1 && WordAt(ButtonControl(0), kControlAbility) == 0, "the selection taken at a frame only");
    HudFrame();
    Expect(ShownSquad() == a, "squad a shown");
    ExpectControl(0, 201, 0, 0x1111);
    ExpectControl(1, 202, 0, 0x1111);
    ExpectControl(2, 0, 0, 0);
    ExpectButton(1, true, true, "of squad a");
    ExpectButton(2, false, false, "past squad a's abilities");

    // The truth and the sweep follow the ticks: 201 used at tick 0 recharges for 40 ticks.
    UseAbility(a, 201);
    // The seconds are rounded up: at tick 11, 29 ticks or 2900 ms are left, which gives 3, and at
    // tick 39 the last 100 ms still give 1. At tick 40 the ability is usable again, with both
    // values 0.
    const struct {
        int tick, seconds;
        float share;
    } points[] = {{1, 4, 1 / 40.0f}, {10, 3, 10 / 40.0f}, {11, 3, 11 / 40.0f}, {20, 2, 20 / 40.0f},
                  {30, 1, 30 / 40.0f}, {31, 1, 31 / 40.0f}, {39, 1, 39 / 40.0f}, {40, 0, 0}};
    for (const auto &point : points) {
        // HostTicks takes a number of ticks to add, so the difference to the present tick is
        // passed, and the points must stand in rising order.
        HostTicks(world, point.tick - HostMatchTicks());
        HudFrame();
        Expect(HostMatchTicks() == point.tick && TrueSecondsLeft(0) == point.seconds && DrawnSweep(0) == point.share,
               "at tick %d: %d s left, sweep %g; found %d s, sweep %g", point.tick, point.seconds, point.share,
               TrueSecondsLeft(0), DrawnSweep(0));
        ExpectButton(0, point.seconds == 0, true, "through its recharge");
    }

    // Another squad on the same controls and widgets; each squad's recharges where they stand.
    HostTicks(world, 1);  // 41
    UseAbility(a, 201);
    HostTicks(world, 9);  // 50
    UseAbility(b, 202);
    HostTicks(world, 5);  // 55
    SelectSquad(b);
    HudFrame();
    ExpectControl(0, 202, 2, 0x2222);
    ExpectControl(1, 203, 2, 0x2222);
    ExpectControl(2, 201, 2, 0x2222);
    ExpectControl(3, 0, 0, 0);
    // Used at tick 50 and seen at 55, b's 202 has 20 of its 25 ticks left, 2000 ms.
    Expect(TrueSecondsLeft(0) == 2 && DrawnSweep(0) == 5 / 25.0f, "b's 202: 2 s left, sweep 0.2");
    // A recharge belongs to a squad and its ability together: a used 201 at tick 41, and b's 201
    // is untouched by it.
    Expect(TrueSecondsLeft(2) == 0 && DrawnSweep(2) == 0.0f, "b's 201 usable although a's recharges");
    ExpectButton(2, true, true, "b's 201");
    SelectSquad(a);
    HudFrame();
    // At tick 55, 14 of the 40 ticks since tick 41 are over; the 2600 ms left round up to 3 s. The
    // time with b selected made no difference.
    Expect(TrueSecondsLeft(0) == 3 && DrawnSweep(0) == 14 / 40.0f && TrueSecondsLeft(1) == 0,
           "a's 201 where it stands: 3 s left; a's 202 usable");

    // A new match: the uses of the one before are over.
    HostSimulatePre(world);
    HudFrame();
    Expect(HostMatchTicks() == 0 && TrueSecondsLeft(0) == 0 && ButtonTruth(0).usable && DrawnSweep(0) == 0.0f,
           "a's 201 usable in the new match");
    static World next;
    // The number is read before the first tick on the other World, since that tick alone starts
    // the new match, without a HostSimulatePre.
    uint32_t match = HostMatchNumber();
    HostTicks(next, 3);
    Expect(HostMatchTicks() == 3 && HostMatchNumber() == match + 1, "the first ticks of a new World start a match");
    SelectSquad(-1);
    HudFrame();
    for (int button = 0; button < kAbilityButtons; ++button) {
        ExpectControl(button, 0, 0, 0);
        ExpectButton(button, false, false, "with the selection gone");
    }
}

// The exact numbers hold only while frames and ticks are run in turn. Once the thread runs freely,
// the number of frames depends on timing, and the checks compare counts and the present truth
// instead.
SCENARIO(hud_selfcheck_thread)
{
    PrepareHost();
    LayHud(MakeHudMovie());
    DefineAbility(301, 30);
    const int squad = AddSquad(1, 0x3333, {301});
    SelectSquad(squad);
    static World world;
    HostSimulatePre(world);

    HudThread hud;
    hud.Frames(1);
    Expect(LastUpdateThread() == hud.ThreadId() && hud.ThreadId() != GetCurrentThreadId() && ShownSquad() == squad,
           "the frame run on the HUD thread");

    // In turn: every frame sees the tick just simulated.
    UseAbility(squad, 301);
    // The count is taken after the first frame, so that frame is in FramesRun but not in the
    // updates counted from here.
    uint32_t before = HostUpdateCount();
    for (int tick = 1; tick <= 5; ++tick) {
        hud.PlayTicks(world, 1, 1);
        Expect(DrawnSweep(0) == tick / 30.0f, "the frame after tick %d to draw %g, found %g", tick, tick / 30.0f,
               DrawnSweep(0));
    }
    hud.PlayTicks(world, 7, 2);
    // One frame at the start, five in the loop and two for each of seven ticks make 20; without
    // the first, 19 frames of 16 updates are 304.
    Expect(hud.FramesRun() == 1 + 5 + 14 && HostUpdateCount() - before == 19 * 16, "19 frames of 16 updates");
    Expect(HostMatchTicks() == 12 && DrawnSweep(0) == 12 / 30.0f && TrueSecondsLeft(0) == 2, "tick 12: 1800 ms left");

    // Freely, while the simulation ticks on the scenario's thread.
    hud.StartFreeRunning(2);
    long start = hud.FramesRun();
    // The loop waits for frames, not ticks, so how many ticks pass varies from run to run. No
    // fixed sweep can be expected afterwards.
    while (hud.FramesRun() < start + 20) {
        HostTicks(world, 1);
        Sleep(1);
    }
    // The free frames are stopped before the updates are counted, so the count stands still while
    // it is compared.
    long free = hud.StopFreeRunning();
    Expect(free >= 20 && HostUpdateCount() - before == static_cast<uint32_t>(19 + free) * 16,
           "16 updates in each of %ld free frames", free);
    // The last free frame may have drawn an earlier tick. One more frame, with the simulation at
    // rest, brings the drawn sweep level with the truth it is compared to.
    hud.Frames(1);
    float share = ButtonTruth(0).share;
    Expect(DrawnSweep(0) == share && LastUpdateThread() == hud.ThreadId(),
           "frames in turn again after the free run, drawing %g", share);
    Note("%ld free frames beside %d ticks", free, HostMatchTicks() - 12);
}

// Both abilities have the same length and are used at the same tick, so 602 shows what 601 would
// do without the freeze.
SCENARIO(hud_selfcheck_frozen)
{
    PrepareHost();
    LayHud(MakeHudMovie());
    DefineAbility(601, 40);
    DefineAbility(602, 40);
    const int squad = AddSquad(0, 0x6001, {601, 602});
    SelectSquad(squad);
    static World world;
    HostSimulatePre(world);
    UseAbility(squad, 601);
    UseAbility(squad, 602);
    HostTicks(world, 10);
    FreezeRecharge(squad, 601, true);

    // 601 stands at 10 of its 40 ticks, past its end too; 602 goes on and ends.
    const struct {
        int tick;
        float other;  // 602's sweep
    } points[] = {{11, 11 / 40.0f}, {25, 25 / 40.0f}, {39, 39 / 40.0f}, {40, 0}, {60, 0}};
    // The ticks 40 and 60 matter most: there 601 would long be over if the freeze only held the
    // picture and not the recharge itself.
    for (const auto &point : points) {
        const int tick = point.tick;
        HostTicks(world, tick - HostMatchTicks());
        HudFrame();
        // The frame went on to other buttons after this one. Updating button 0 once more makes the
        // codes read below its own.
        UpdateButton(0);
        AbilityTruth frozen = ButtonTruth(0);
        Expect(frozen.recharging && frozen.share == 0.25f && frozen.msLeft == 3000 && TrueSecondsLeft(0) == 3 &&
                   DrawnSweep(0) == 0.25f && frozen.reasons == std::vector<uint32_t>{kReasonRecharging} &&
                   HostReasonCodes()[0] == kReasonRecharging,
               "at tick %d the frozen recharge at a quarter with 3000 ms left, found share %g, %u ms, sweep %g", tick,
               frozen.share, frozen.msLeft, DrawnSweep(0));
        ExpectButton(0, false, true, "frozen");
        Expect(ButtonTruth(1).usable == (tick >= 40) && DrawnSweep(1) == point.other,
               "at tick %d 602 going on, found sweep %g", tick, DrawnSweep(1));
    }

    // Unfrozen at tick 60, it goes on from a quarter: as if used at tick 50.
    FreezeRecharge(squad, 601, false);
    HostTicks(world, 5);
    HudFrame();
    // The 15 ticks are the 10 from before the freeze and 5 since; the 25 left make 2500 ms.
    Expect(DrawnSweep(0) == 15 / 40.0f && ButtonTruth(0).msLeft == 2500, "at tick 65 15 of 40 ticks, found sweep %g",
           DrawnSweep(0));
    // Tick 90 is the 40th counted from tick 50, so the recharge ends exactly here, not 40 ticks
    // after it was really used.
    HostTicks(world, 25);
    HudFrame();
    Expect(ButtonTruth(0).usable && DrawnSweep(0) == 0.0f, "at tick 90 over, found sweep %g", DrawnSweep(0));
    ExpectButton(0, true, true, "after its recharge");

    // A freeze ends with its match: a use in the next one runs.
    UseAbility(squad, 601);
    HostTicks(world, 4);
    FreezeRecharge(squad, 601, true);
    HostSimulatePre(world);
    // The truth is read without a frame: the new match alone ends the recharge, before anything is
    // drawn.
    Expect(ButtonTruth(0).usable, "the frozen recharge over with its match");
    UseAbility(squad, 601);
    HostTicks(world, 2);
    HudFrame();
    // Two ticks into the new use, 38 are left, 3800 ms. A freeze carried over from the old match
    // would have kept the sweep from moving.
    Expect(DrawnSweep(0) == 2 / 40.0f && ButtonTruth(0).msLeft == 3800, "the new match's use running, found sweep %g",
           DrawnSweep(0));
}

// The forms of the Menu button and the panels: their updates through their slots at every
// frame, the panel that stops, the properties of the Menu button movie, and the faults of a
// hook in a form's slot, each reported by the first thing it breaks.
SCENARIO(hud_selfcheck_forms)
{
    LayHud(MakeHudMovie());
    HudMovie *menu = MakeMenuButtonMovie(12);
    LayHudForms(menu, MakeVictoryPanelMovie(), MakeMinimapMovie());
    for (int kind = 0; kind < kHudForms; ++kind) {
        auto form = static_cast<HudFormKind>(kind);
        // The first word of a form points to its table, and the frame update stands 36 bytes in,
        // the tenth entry of four bytes. The slot address from the profile must be that same
        // place, or a hook there would miss the form's calls.
        Expect(ReadWord(Address(FrameSlotOf(form))) == Address(FrameUpdateOf(form)) &&
                   ReadWord(reinterpret_cast<uint32_t>(FormOf(form))) + 36 == Address(FrameSlotOf(form)) &&
                   FormOf(form)->movie == FormMovie(form),
               "the %s form's table holding its update at its slot, its movie at offset 4", HudFormName(form));
    }
    HudThread hud;
    hud.Frames(4);
    Expect(FormUpdates(kMenuButtonForm) == 4 && FormUpdates(kVictoryPanel) == 4 && FormUpdates(kMinimapPanel) == 4,
           "each form updated once a frame");
    SetVictoryPanelRunning(false);
    hud.Frames(3);
    // The panel's own count must stay at the 4 from before, while the Menu button's frames since
    // then go on by at least the three just run.
    Expect(FormUpdates(kVictoryPanel) == 4 && MenuFramesSinceVictoryPanel() >= 3, "the stopped panel not updated");

    Expect(ClipState(menu, "menu_btn").y == -9.6 && ClipState(menu, "menu_btn.up").width == 184 &&
               ClipState(menu, "menu_btn.instance12").x == 25,
           "the Menu button at -9.6, its background 184 wide, its label at 25");
    MovieRecord number = NumberRecord(-14.6);
    SetMoviePathValue(menu, "_root.menu_btn._y", number);
    Expect(ClipState(menu, "menu_btn").y == -14.6 && MovieFault(menu).empty(), "_y moving the Menu button");
    // The same property is given its value as a String this time: the text reads like a number,
    // but _y accepts only a Number record, and the movie does not convert.
    MovieRecord text = StringRecord("-9.6");
    SetMoviePathValue(menu, "_root.menu_btn._y", text);
    Expect(MovieFault(menu).rfind("SetPathValue _root.menu_btn._y: a N value", 0) == 0,
           "a String for _y reported, found \"%s\"", MovieFault(menu).c_str());
    ClearMovieFault(menu);

    const std::vector<SlotHook> hooks = {
        {{}, true, ""},
        {{0xBB, 0x78, 0x56, 0x34, 0x12}, true, "EBX"},                                      // mov ebx, 0x12345678
        {{0xC7, 0x44, 0x24, 0x04, 0, 0, 0, 0}, true, "the Menu button form's frame update"},  // mov [esp+4], 0
        {{0xC2, 0x04, 0x00}, false, "one run of the host's update"},                         // ret 4
        {{0xC3}, false, "ESP"},                                                              // ret: the argument stays
    };
    // On entry [esp] holds the return address and [esp+4] the argument, so the third hook spoils
    // what the update is given while leaving the stack in order. The other cases break the same
    // rules as in the ability button's slot.
    ExpectSlotHooksReported(Address(SITE_MENU_BUTTON_FRAME), hooks, [](std::string *problem) { FormsFrame(problem); },
                            "a hook in the Menu button form's slot");
}
