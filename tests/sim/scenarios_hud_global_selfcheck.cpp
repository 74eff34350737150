// The simulated global ability buttons on their own, without the add-on: the host's global
// update through its slot, or the ability button update in its stead, the ticks query behind
// its import slot, the ground truth of the global abilities, the buttons the frames update,
// and that every check they make catches the fault it is there for.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "global_ticks_query.h"
#include "hud_global_buttons.h"
#include "hud_thread.h"

using namespace sim;

namespace {

// Copies the four bytes out with memcpy, so the offset counts bytes and neither alignment nor the
// object's declared type matters.
uint32_t WordAt(const uint8_t *object, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, object + offset, 4);
    return value;
}

// The raw flag bytes are compared with bools, so a byte must be exactly 0 or 1. A stored 2 fails
// even where the flag is expected to be set.
void ExpectGlobal(int button, bool enabled, bool visible, const char *when)
{
    const uint8_t *widget = GlobalButtonWidget(button);
    Expect(widget[kWidgetEnabled] == enabled && widget[kWidgetVisible] == visible,
           "global button %d %s: enabled %d, visible %d; found %u, %u", button, when, enabled, visible,
           widget[kWidgetEnabled], widget[kWidgetVisible]);
}

// Gives the address of the entity record that the button's update argument names, or 0 where it
// names none. It reads what an update was given, so a change made with SetGlobalEntity is looked
// at after another update.
uint32_t NamedEntity(int button)
{
    return WordAt(GlobalUpdateArgument(button), kArgumentEntity);
}

// Expects a record before reading the ticks from it. Where null is the right answer, the scenarios
// call CallGlobalTicksQuery directly instead. The second parameter exists so that a wrong argument
// can be passed on purpose.
int32_t TicksAnswered(int button, uint32_t argument = kTicksQueryArgument)
{
    const uint8_t *record = CallGlobalTicksQuery(GlobalHandle(button), argument);
    Expect(record != nullptr, "a result record for global button %d", button);
    return static_cast<int32_t>(WordAt(record, kTicksLeft));
}

// Asks for the protection of the page holding the slot and compares it exactly, so a page left
// writable after the slot was laid fails.
void ExpectReadOnly(HostRow slot)
{
    MEMORY_BASIC_INFORMATION info;
    VirtualQuery(reinterpret_cast<void *>(Address(slot)), &info, sizeof info);
    Expect(info.Protect == PAGE_READONLY, "%s still read-only, found %08lX", HostProfileEntry(slot).name, info.Protect);
}

// The kind picks which of the three owner words must hold the owner, and the other two must be 0.
// For ability 404 of kind 2 and owner 0x60 the words are 0, 0, 0x60. With ability 0 all three must
// be 0. A kind above 2 would write past the array.
void ExpectGlobalControl(int button, uint32_t ability, uint32_t kind, uint32_t owner)
{
    const uint8_t *control = GlobalButtonControl(button);
    uint32_t owners[3] = {};
    if (ability)
        owners[kind] = owner;
    Expect(WordAt(control, kControlAbility) == ability && WordAt(control, kControlOwnerKind) == kind &&
               WordAt(control, kControlOwners) == owners[0] && WordAt(control, kControlOwners + 4) == owners[1] &&
               WordAt(control, kControlOwners + 8) == owners[2] &&
               WordAt(control, kControlWidget) == reinterpret_cast<uint32_t>(GlobalButtonWidget(button)),
           "global control %d to hold ability %u of owner kind %u, owner %u, and its widget", button, ability, kind,
           owner);
}

// Run inside a frame's first ability update, from a hook in its slot.
void UpdateFewerButtons()
{
    // Both settings are absolute values, so running this once per ability update, twice in the
    // frame that uses it, leaves the same state as running it once.
    SetUpdatedAbilityButtons(1);
    SetGlobalButtonUpdated(0, false);
}

// The player's global abilities: 401 on button 0 (60 ticks), 402 on 1 (25), 403 on 3 (8).
void DefinePlayerGlobals()
{
    // Buttons 2 and 4 to 7 are left without an ability. Scenarios use button 2 for one of their
    // own and the rest to check how an empty button is drawn.
    DefineAbility(401, 60);
    DefineAbility(402, 25);
    DefineAbility(403, 8);
    SetGlobalAbility(0, 0, 0x50, 401);
    SetGlobalAbility(1, 0, 0x50, 402);
    SetGlobalAbility(3, 0, 0x50, 403);
}

} // namespace

// Starts with the laid memory, then checks one frame against known ticks, the entity states, a
// whole recharge, and frames on the HUD thread. The injected faults come last, because they
// replace the code behind the slot and SetProgress that the earlier checks run through.
SCENARIO(hud_selfcheck_global_update)
{
    PrepareHost();
    HudMovie *movie = MakeHudMovie();
    LayHud(movie);
    LayGlobalButtons();
    const uint32_t update = Address(HOST_GLOBAL_BUTTON_UPDATE);
    const uint32_t slot = Address(SITE_GLOBAL_BUTTON_UPDATE);
    // The slot must match both the simulated update's address and the value in the host profile.
    // The scenario with different host bytes expects the second match to fail.
    Expect(ReadWord(slot) == update && update == HostProfileEntry(SITE_GLOBAL_BUTTON_UPDATE).value,
           "the slot to hold the host's global update %08X, found %08X", update, ReadWord(slot));
    ExpectReadOnly(SITE_GLOBAL_BUTTON_UPDATE);
    for (int button = 0; button < kGlobalButtons; ++button) {
        const uint8_t *widget = GlobalButtonWidget(button);
        char path[64];
        snprintf(path, sizeof path, "/global_abilities/global_btn%02d", button);
        const auto *form = reinterpret_cast<const HudForm *>(WordAt(widget, kWidgetForm));
        Expect(form == TheHudForm() && form->movie == movie &&
                   std::strcmp(reinterpret_cast<const char *>(widget + kWidgetSlashPath), path) == 0 &&
                   std::strcmp(reinterpret_cast<const char *>(widget + kWidgetIdentification), path) == 0,
               "global widget %d on the HUD's form with its paths %s", button, path);
        Expect(WordAt(GlobalButtonControl(button), kControlWidget) == reinterpret_cast<uint32_t>(widget),
               "global control %d to lead to its widget", button);
        snprintf(path, sizeof path, "global_abilities.global_btn%02d.count.count_text", button);
        Expect(ClipState(movie, path).textField, "the movie's %s", path);
    }

    DefinePlayerGlobals();
    static World world;
    HostSimulatePre(world);
    HostTicks(world, 10);
    // 401 is used at tick 10 and 402 at tick 16. At tick 20 they have run 10 of 60 and 4 of 25
    // ticks, which are the shares expected below.
    UseGlobalAbility(0);
    HostTicks(world, 6);
    UseGlobalAbility(1);
    HostTicks(world, 4);  // 20
    // Takes the entity record from a button whose ability is usable. The button must still be
    // drawn enabled with its sweep cleared, although its argument names no record.
    SetGlobalEntity(3, GlobalEntity::NoRecord);
    // Taken before the frame, so that the difference shows whether the global update asks for
    // reasons. On this route it must not, while the route through the ability update makes one
    // such call per button.
    const uint32_t reasons = HostReasonsCallCount();
    GlobalFrame();
    Expect(GlobalUpdateCount() == 8 && HostUpdateCount() == 0, "8 global updates and no ability update, found %u, %u",
           GlobalUpdateCount(), HostUpdateCount());
    Expect(HostReasonsCallCount() == reasons, "no reasons call from the global update");
    Expect(GlobalDrawnSweep(0) == 10 / 60.0f && GlobalDrawnSweep(0) == GlobalTruth(0).share,
           "401 a sixth through, found %g", GlobalDrawnSweep(0));
    Expect(GlobalDrawnSweep(1) == 4 / 25.0f, "402 4/25 through, found %g", GlobalDrawnSweep(1));
    ExpectGlobal(0, false, true, "recharging");
    Expect(GlobalDrawnSweep(3) == 0.0f && GlobalTruth(3).usable, "a usable global button's sweep cleared");
    ExpectGlobal(3, true, true, "usable");
    for (int button : {2, 4, 5, 6, 7}) {
        // NaN stands for a sweep that was never drawn, and 0 for one that was cleared, so the two
        // outcomes stay apart. It needs isnan, because NaN compares unequal even to itself.
        Expect(std::isnan(GlobalDrawnSweep(button)) && NamedEntity(button) == 0,
               "no sweep and no entity record on empty global button %d", button);
        ExpectGlobal(button, false, false, "empty");
    }

    // The update's argument names the entity record, which holds the handle, as switched.
    const uint8_t *entity = GlobalEntityRecord(0);
    Expect(NamedEntity(0) == reinterpret_cast<uint32_t>(entity) && WordAt(entity, kEntityHandle) == GlobalHandle(0) &&
               GlobalHandle(0) != GlobalHandle(1) && GlobalButtonOfHandle(GlobalHandle(1)) == 1,
           "button 0's argument to name its entity record and handle");
    Expect(NamedEntity(3) == 0, "no entity record named for button 3");
    // An entity can be absent in two ways. Here the argument still names a record but the handle
    // inside it is 0, whereas button 3 above had no record named at all. Button 1 stays without a
    // handle for the rest of the scenario.
    SetGlobalEntity(1, GlobalEntity::NoHandle);
    UpdateGlobalButton(1);
    Expect(NamedEntity(1) == reinterpret_cast<uint32_t>(GlobalEntityRecord(1)) &&
               WordAt(GlobalEntityRecord(1), kEntityHandle) == 0,
           "button 1's entity record without a handle");
    SetGlobalEntity(3, GlobalEntity::Present);
    UpdateGlobalButton(3);
    Expect(NamedEntity(3) == reinterpret_cast<uint32_t>(GlobalEntityRecord(3)), "button 3's entity record back");

    // The sweep and the truth follow the ticks: 401 used at tick 10 recharges until tick 70.
    const struct {
        // Seconds are ticks left divided by ten, rounded up. At tick 21, 49 ticks are left, giving
        // 5 s. At 60 and 61, 10 and 9 ticks both give 1 s. At 69 a single tick still gives 1 s,
        // and only at 70 does it reach 0.
        int tick, seconds;
        float share;
    } points[] = {{21, 5, 11 / 60.0f}, {60, 1, 50 / 60.0f}, {61, 1, 51 / 60.0f}, {69, 1, 59 / 60.0f}, {70, 0, 0}};
    for (const auto &point : points) {
        // Advances by the distance from the current tick, so the points must stay in ascending
        // order.
        HostTicks(world, point.tick - HostMatchTicks());
        GlobalFrame();
        Expect(TrueGlobalSecondsLeft(0) == point.seconds && GlobalDrawnSweep(0) == point.share,
               "at tick %d: %d s left, sweep %g; found %d s, sweep %g", point.tick, point.seconds, point.share,
               TrueGlobalSecondsLeft(0), GlobalDrawnSweep(0));
        // Since seconds round up, 0 seconds means that no tick is left, which is exactly when the
        // button must be enabled again.
        ExpectGlobal(0, point.seconds == 0, true, "through its recharge");
    }

    // The HUD's frames, in turn with the ticks on the HUD thread, update the global buttons last.
    UseGlobalAbility(0);
    HudThread hud;
    uint32_t updates = HostUpdateCount(), globals = GlobalUpdateCount();
    for (int tick = 1; tick <= 3; ++tick) {
        hud.PlayTicks(world, 1);
        Expect(GlobalDrawnSweep(0) == tick / 60.0f, "the frame after tick %d to draw %g, found %g", tick, tick / 60.0f,
               GlobalDrawnSweep(0));
    }
    // No squad is selected in this scenario, yet each frame still makes 16 ability updates beside
    // the 8 global ones.
    Expect(HostUpdateCount() - updates == 3 * 16 && GlobalUpdateCount() - globals == 3 * 8 &&
               LastGlobalUpdateThread() == hud.ThreadId(),
           "3 frames of 16 ability and 8 global updates on the HUD thread");

    // Faults of a hook in the slot, each named by the first thing it breaks.
    const std::vector<SlotHook> hooks = {
        {{}, true, ""},
        {{0xBB, 0x78, 0x56, 0x34, 0x12}, true, "EBX"},                       // mov ebx, 0x12345678
        {{0xBA, 0x00, 0x00, 0x00, 0x00}, true, "the host's global update to get"},  // mov edx, 0
        {{0xB9, 0x00, 0x00, 0x00, 0x00}, true, "the host's global update to get"},  // mov ecx, 0
        {{0xC2, 0x04, 0x00}, false, "one run of the host's global ability button update"},  // ret 4
        {{0xC3}, false, "ESP"},                                              // ret: the argument stays
    };
    ExpectSlotHooksReported(slot, hooks, [](std::string *problem) { UpdateGlobalButton(0, problem); },
                            "a hook in the global update's slot");

    // Faults of SetProgress inside the update, as a patch there could make them.
    const struct {
        // This code runs inside the host's update, so the update is reached and counted as usual.
        // What gives the fault away is a register that differs once the update returns.
        std::vector<uint8_t> code;
        const char *reported;
    } patches[] = {
        {{0x31, 0xF6}, "ESI"},  // xor esi, esi
        {{0x4F}, "EDI"},        // dec edi
        {{0x40}, "EAX"},        // inc eax: the widget
        {{0x31, 0xED}, "EBP"},  // xor ebp, ebp
        {{0x43}, "EBX"},        // inc ebx
    };
    for (const auto &patch : patches) {
        LaySetProgressPatch(patch.code);
        std::string problem;
        UpdateGlobalButton(0, &problem);
        ExpectReported(problem, patch.reported, "a patch in SetProgress under the global update");
    }
    // Drops the last patch, inc ebx, which would otherwise still be in place for the closing
    // frame.
    LaySetProgress();
    HudFrame();
}

// Lays the update 0x10 bytes from its usual address, so the slot no longer matches the profile.
// The frame must still reach the update by following what the slot holds.
SCENARIO(hud_selfcheck_global_elsewhere)
{
    PrepareHost();
    LayHud(MakeHudMovie());
    LayGlobalButtons(HostBytes::Different);
    const uint32_t slot = Address(SITE_GLOBAL_BUTTON_UPDATE);
    Expect(ReadWord(slot) == Address(HOST_GLOBAL_BUTTON_UPDATE) + 0x10 &&
               ReadWord(slot) != HostProfileEntry(SITE_GLOBAL_BUTTON_UPDATE).value,
           "the slot to hold another build's update, found %08X", ReadWord(slot));
    DefinePlayerGlobals();
    static World world;
    HostSimulatePre(world);
    // Used at tick 0, so five ticks later 402 is 5/25 through. 401 was not used, and its sweep
    // must be cleared to 0 rather than left undrawn.
    UseGlobalAbility(1);
    HostTicks(world, 5);
    GlobalFrame();
    Expect(GlobalUpdateCount() == 8 && GlobalDrawnSweep(1) == 5 / 25.0f && GlobalDrawnSweep(0) == 0.0f,
           "the host's own update through the slot: 8 runs, 402 a fifth through, 401 usable");
}

// Follows the query from an empty slot through correct answers, forced answers and faulty calls to
// hooks in the slot. A recorded fault stays until it is cleared, so the steps that provoke one
// clear it before the next check relies on a clean state.
SCENARIO(hud_selfcheck_global_ticks)
{
    PrepareHost();
    LayHud(MakeHudMovie());
    LayGlobalButtons();
    const uint32_t slot = Address(HOST_IMPORT_GLOBAL_TICKS);
    Expect(ReadWord(slot) == 0, "the ticks query's slot 0 until laid, found %08X", ReadWord(slot));
    LayGlobalTicksImport();
    // The second condition is needed because an unresolved function address of 0 would equal a
    // slot that was still 0.
    Expect(ReadWord(slot) == SimEngineTicksQuery() && SimEngineTicksQuery() != 0,
           "the slot to hold SimEngine.dll's GlobalTicksLeft %08X, found %08X", SimEngineTicksQuery(), ReadWord(slot));
    ExpectReadOnly(HOST_IMPORT_GLOBAL_TICKS);

    // The answer follows the model's ticks left: 501, 95 ticks, used at tick 0 on button 2.
    DefinePlayerGlobals();
    // 95 ticks is not a whole number of seconds, so rounding shows from the first point: 94 ticks
    // left give 10 s, 90 give 9 s, and 89 still give 9 s.
    DefineAbility(501, 95);
    SetGlobalAbility(2, 0, 0x50, 501);
    static World world;
    HostSimulatePre(world);
    Expect(TicksAnswered(2) == 0 && TrueGlobalTicksLeft(2) == 0 && TrueGlobalSecondsLeft(2) == 0,
           "no ticks left before the use");
    UseGlobalAbility(2);
    const struct {
        int tick, ticksLeft, seconds;
    } points[] = {{1, 94, 10}, {5, 90, 9}, {6, 89, 9}, {85, 10, 1}, {86, 9, 1}, {94, 1, 1}, {95, 0, 0}};
    for (const auto &point : points) {
        HostTicks(world, point.tick - HostMatchTicks());
        int32_t answered = TicksAnswered(2);
        Expect(answered == point.ticksLeft && TrueGlobalTicksLeft(2) == point.ticksLeft &&
                   TrueGlobalSecondsLeft(2) == point.seconds,
               "at tick %d: %d ticks, %d s left; answered %d, truth %d ticks, %d s", point.tick, point.ticksLeft,
               point.seconds, answered, TrueGlobalTicksLeft(2), TrueGlobalSecondsLeft(2));
    }
    // Starting from the total minus one asks for the newest call alone, which is why exactly one
    // entry must come back.
    std::vector<SimEngineCall> last = SimEngineCalls(SimEngineCallTotal() - 1);
    Expect(last.size() == 1 && last[0].function == SIM_ENGINE_GLOBAL_TICKS && last[0].ecx == GlobalHandle(2) &&
               last[0].argument == kTicksQueryArgument,
           "the query logged with the handle in ECX and the argument 1");

    // Overrides, each for its own button only.
    UseGlobalAbility(2);
    HostTicks(world, 3);  // 98: 92 ticks left
    // The forced 95 differs from the true 92, so an override that was ignored would show. Button 3
    // was not used and must still answer its own 0.
    AnswerGlobalTicks(2, 95);
    Expect(TicksAnswered(2) == 95 && TicksAnswered(3) == 0, "95 forced on button 2 only");
    AnswerGlobalTicks(2, 0);
    Expect(TicksAnswered(2) == 0, "0 forced while recharging");
    AnswerGlobalTicksNull(2);
    Expect(CallGlobalTicksQuery(GlobalHandle(2), kTicksQueryArgument) == nullptr && TicksAnswered(1) == 0,
           "null for button 2, a record for button 1");
    // No tick has passed since the overrides began, so the model must give 92 again. This shows
    // that forcing an answer did not alter the recharge itself.
    AnswerGlobalTicksFromModel(2);
    Expect(TicksAnswered(2) == 92, "the model's 92 ticks again");
    Expect(GlobalTicksFault().empty(), "no fault so far, found: %s", GlobalTicksFault().c_str());

    // Queries against the host's rules are faults, which a frame reports.
    TicksAnswered(2, 2);
    std::string fault = GlobalTicksFault();
    // Searching backwards from position 0 and expecting 0 is a test for a prefix, so the fault may
    // carry more text after it.
    Expect(fault.rfind("GlobalTicksLeft: the argument 1, given 2", 0) == 0, "the argument's fault, found \"%s\"",
           fault.c_str());
    std::string problem;
    GlobalFrame(&problem);
    ExpectReported(problem, "the ticks query called by the host's rules", "a frame after a faulty query");
    ClearGlobalTicksFault();
    // The operands of && run from left to right, so the call has already stored its fault when the
    // text is read. Unlike a wrong argument, an unknown handle gets no record.
    Expect(CallGlobalTicksQuery(0x12345678, kTicksQueryArgument) == nullptr &&
               GlobalTicksFault().rfind("GlobalTicksLeft: a global button's handle in ECX, given 12345678", 0) == 0,
           "no answer and a fault for a handle of no button, found \"%s\"", GlobalTicksFault().c_str());
    ClearGlobalTicksFault();

    // Faults of a hook in the slot, each named by the first thing it breaks.
    const uint32_t query = ReadWord(slot);
    // The last hook has the address of this variable built into its code and calls through it, so
    // it must stay at one place in memory. It is assigned separately because a static initializer
    // runs only once.
    static uint32_t previous;
    previous = query;
    // The hook with xor eax, eax returns null with the stack in order, so the absent call is what
    // exposes it. The last hook pushes its own copy of the argument for the query, then pops the
    // caller's with ret 4. Its inc eax makes the returned pointer one byte too high.
    const struct {
        uint32_t hook;
        const char *reported;
    } hooks[] = {
        {Code().Jump(query).Finish(), ""},
        {Code().Bytes({0x31, 0xFF}).Jump(query).Finish(), "EDI"},  // xor edi, edi
        {Code().Bytes({0xBA, 0x00, 0x00, 0x00, 0x00}).Jump(query).Finish(), "GlobalTicksLeft to get"},  // mov edx, 0
        {Code().Bytes({0xB9, 0x00, 0x00, 0x00, 0x00}).Jump(query).Finish(), "GlobalTicksLeft to get"},  // mov ecx, 0
        {Code().Bytes({0x31, 0xC0, 0xC2, 0x04, 0x00}).Finish(), "one call into SimEngine.dll"},  // xor eax, eax; ret 4
        // push [esp+4]; call [previous]; inc eax; ret 4
        {Code()
             .Bytes({0xFF, 0x74, 0x24, 0x04, 0xFF, 0x15})
             .Word(reinterpret_cast<uint32_t>(&previous))
             .Bytes({0x40, 0xC2, 0x04, 0x00})
             .Finish(),
         "EAX"},
    };
    for (const auto &hook : hooks) {
        LayWord(slot, hook.hook);
        // The string still holds the report of the faulty frame above on the first round, and that
        // of the previous hook on later ones. Left in place, it could be taken for this hook's
        // report.
        problem.clear();
        CallGlobalTicksQuery(GlobalHandle(2), kTicksQueryArgument, &problem);
        ExpectReported(problem, hook.reported, "a hook in the ticks query's slot");
    }
    ClearGlobalTicksFault();  // mov ecx, 0 reached the query with no button's handle

    // A slot laid 0; then laid again. A new match forgets the uses.
    LayGlobalTicksImport(false);
    Expect(ReadWord(slot) == 0, "the slot laid 0, found %08X", ReadWord(slot));
    LayGlobalTicksImport();
    // Button 2 still had 92 ticks to run, so an answer of 0 can only come from the new match
    // having dropped the use.
    HostSimulatePre(world);
    Expect(TicksAnswered(2) == 0 && TrueGlobalSecondsLeft(2) == 0 && GlobalTruth(2).usable,
           "501 usable in a new match");
}

// With this route the eight global buttons run through the ability update after the sixteen
// ability buttons. The scenario therefore checks what that update needs, namely a filled control
// for each button and a reasons call, and that the global update stays unused.
SCENARIO(hud_selfcheck_global_through_ability)
{
    PrepareHost();
    LayHud(MakeHudMovie());
    LayGlobalButtons(HostBytes::Different, GlobalRoute::ThroughAbilityUpdate);
    const uint32_t update = Address(HOST_ABILITY_BUTTON_UPDATE);
    const uint32_t slot = Address(SITE_ABILITY_BUTTON_UPDATE);
    Expect(ReadWord(Address(SITE_GLOBAL_BUTTON_UPDATE)) == Address(HOST_GLOBAL_BUTTON_UPDATE) + 0x10,
           "the global update's slot to hold another build's update");
    DefinePlayerGlobals();
    DefineAbility(404, 30);
    // Owner kind 2 with another owner makes the control's third owner word matter, while the
    // player's abilities are all of kind 0.
    SetGlobalAbility(2, 2, 0x60, 404);
    static World world;
    HostSimulatePre(world);
    HostTicks(world, 10);
    UseGlobalAbility(0);
    HostTicks(world, 5);  // 15
    LockGlobalAbility(3, true);
    const uint32_t reasons = HostReasonsCallCount();
    HudFrame();
    Expect(HostUpdateCount() == 16 + 8 && GlobalUpdateCount() == 0 && HostReasonsCallCount() - reasons == 24,
           "24 ability updates, each with its reasons call, and no global update; found %u, %u, %u",
           HostUpdateCount(), GlobalUpdateCount(), HostReasonsCallCount() - reasons);
    ExpectGlobalControl(0, 401, 0, 0x50);
    ExpectGlobalControl(1, 402, 0, 0x50);
    ExpectGlobalControl(2, 404, 2, 0x60);
    ExpectGlobalControl(3, 403, 0, 0x50);
    for (int button = 4; button < kGlobalButtons; ++button) {
        ExpectGlobalControl(button, 0, 0, 0);
        Expect(std::isnan(GlobalDrawnSweep(button)), "no sweep on empty global button %d", button);
        ExpectGlobal(button, false, false, "empty");
    }
    for (int button = 0; button < kGlobalButtons; ++button) {
        char path[48];
        snprintf(path, sizeof path, "/global_abilities/global_btn%02d", button);
        Expect(std::strcmp(reinterpret_cast<const char *>(GlobalButtonWidget(button) + kWidgetSlashPath), path) == 0,
               "global widget %d to keep its path %s", button, path);
    }
    // 401 was used at tick 10 and it is now tick 15, so 5 of 60 ticks have run. The 55 left are
    // 5.5 s, which round up to 6.
    Expect(GlobalDrawnSweep(0) == 5 / 60.0f && TrueGlobalSecondsLeft(0) == 6, "401 a twelfth through, 5500 ms left");
    ExpectGlobal(0, false, true, "recharging");
    Expect(GlobalDrawnSweep(2) == 0.0f && GlobalTruth(2).usable, "a usable global button's sweep cleared");
    ExpectGlobal(2, true, true, "usable");
    // A locked ability that is not recharging has its sweep left untouched, so it is still NaN and
    // not the 0 of a usable button.
    Expect(std::isnan(GlobalDrawnSweep(3)), "no sweep on a locked global button");
    ExpectGlobal(3, false, true, "locked");

    // HOST_REASONS gets the global control, its ability and owner and the codes of the truth.
    const struct {
        int button;
        uint32_t ability, owner;
        std::vector<uint32_t> codes;
    } reasonCases[] = {{0, 401, 0x50, {kReasonRecharging}}, {3, 403, 0x50, {kReasonLocked}}, {2, 404, 0x60, {}}};
    for (const auto &c : reasonCases) {
        // Updates this button alone, so that the last reasons call on record belongs to it.
        UpdateGlobalButton(c.button);
        HostReasonsCall seen = LastHostReasonsCall();
        // std::equal covers only as many codes as are expected and holds trivially for the empty
        // list. The comparison with the truth's whole list is what rules out extra codes.
        Expect(seen.ecx == reinterpret_cast<uint32_t>(GlobalButtonControl(c.button)) && seen.first == c.ability &&
                   seen.second == c.owner && GlobalTruth(c.button).reasons == c.codes &&
                   std::equal(c.codes.begin(), c.codes.end(), HostReasonCodes()),
               "HOST_REASONS to see global control %d, ability %u of owner %X and its codes", c.button, c.ability,
               c.owner);
    }
    // Lock and recharge together must give both codes, recharging first. The sweep is still drawn
    // here, unlike on button 3, which is locked without a recharge.
    LockGlobalAbility(0, true);
    UpdateGlobalButton(0);
    Expect(HostReasonCodes()[0] == kReasonRecharging && HostReasonCodes()[1] == kReasonLocked &&
               GlobalDrawnSweep(0) == 5 / 60.0f,
           "a locked global recharge: both codes, the sweep drawn");
    // The lock has to go before the points below, since they expect the button to be enabled once
    // the recharge ends at tick 70.
    LockGlobalAbility(0, false);

    // The sweep and the truth follow the ticks: 401 used at tick 10 recharges until tick 70.
    const struct {
        int tick, seconds;
        float share;
    } points[] = {{21, 5, 11 / 60.0f}, {69, 1, 59 / 60.0f}, {70, 0, 0}};
    for (const auto &point : points) {
        HostTicks(world, point.tick - HostMatchTicks());
        HudFrame();
        Expect(TrueGlobalSecondsLeft(0) == point.seconds && GlobalDrawnSweep(0) == point.share,
               "at tick %d: %d s left, sweep %g; found %d s, sweep %g", point.tick, point.seconds, point.share,
               TrueGlobalSecondsLeft(0), GlobalDrawnSweep(0));
        ExpectGlobal(0, point.seconds == 0, true, "through its recharge");
    }

    // Another owner on a button: its control holds it from the next update.
    SetGlobalAbility(1, 1, 0x51, 402);
    UseGlobalAbility(1);
    HostTicks(world, 5);
    HudFrame();
    ExpectGlobalControl(1, 402, 1, 0x51);
    // The frame updated further buttons after this one. Updating button 1 again makes its reasons
    // call the last one, which the next check reads.
    UpdateGlobalButton(1);
    Expect(GlobalDrawnSweep(1) == 5 / 25.0f && LastHostReasonsCall().second == 0x51,
           "402 of owner kind 1, owner 51 a fifth through, found %g", GlobalDrawnSweep(1));

    // Every global update goes through the ability update's slot, checked as a squad's.
    static uint32_t passed;
    LayWord(slot, Code().Increment(reinterpret_cast<uint32_t>(&passed)).Jump(update).Finish());
    HudFrame();
    Expect(passed == 24, "24 updates through the ability update's slot, found %u", passed);
    LayWord(slot, Code().Bytes({0xBA, 0x00, 0x00, 0x00, 0x00}).Jump(update).Finish());  // mov edx, 0
    std::string problem;
    UpdateGlobalButton(0, &problem);
    ExpectReported(problem, "the host's update to get", "a hook in the ability update's slot");
    Expect(problem.find("global button 0") != std::string::npos, "the global button named, reported: %s",
           problem.c_str());
    // Puts the host's update back, as the closing frame would otherwise run into the zeroed EDX.
    LayWord(slot, update);
    HudFrame();
}

// Narrows which buttons a frame updates and tells them apart by their sweeps: an updated button
// shows the current share, while one left alone keeps its earlier value. Everything is used at
// tick 0, so the expected share is the tick over the ability's duration.
SCENARIO(hud_selfcheck_updated_buttons)
{
    PrepareHost();
    LayHud(MakeHudMovie());
    LayGlobalButtons();
    DefinePlayerGlobals();
    DefineAbility(701, 30);
    DefineAbility(702, 20);
    DefineAbility(703, 10);
    const int squad = AddSquad(1, 0x7001, {701, 702, 703});
    SelectSquad(squad);
    static World world;
    HostSimulatePre(world);
    // Without this frame the sweeps would still be undrawn, and the checks for a sweep of 0 on
    // buttons left alone could not hold.
    HudFrame();  // every button usable: the sweeps cleared
    UseAbility(squad, 701);
    UseAbility(squad, 703);
    UseGlobalAbility(0);
    UseGlobalAbility(1);
    HostTicks(world, 4);

    // The mask has one bit per global button, lowest first, so turning off button 1 changes 0xFF
    // to 0xFD.
    Expect(UpdatedGlobalButtons() == 0xFF, "all global buttons updated until set, found %02X", UpdatedGlobalButtons());
    // Counts from the first button on, so ability buttons 0 and 1 are updated and button 2,
    // holding 703, is not.
    SetUpdatedAbilityButtons(2);
    SetGlobalButtonUpdated(1, false);
    Expect(UpdatedGlobalButtons() == 0xFD, "global button 1 left alone, found %02X", UpdatedGlobalButtons());
    uint32_t updates = HostUpdateCount(), globals = GlobalUpdateCount();
    HudFrame();
    Expect(HostUpdateCount() - updates == 2 && GlobalUpdateCount() - globals == 7,
           "2 ability and 7 global updates, found %u, %u", HostUpdateCount() - updates, GlobalUpdateCount() - globals);
    Expect(DrawnSweep(0) == 4 / 30.0f && GlobalDrawnSweep(0) == 4 / 60.0f, "the buttons updated drawn");
    Expect(DrawnSweep(2) == 0.0f && ButtonTruth(2).recharging && GlobalDrawnSweep(1) == 0.0f &&
               GlobalTruth(1).recharging,
           "the buttons left alone to keep their cleared sweeps while they recharge");

    // A change made during a frame waits for the next one.
    const uint32_t update = Address(HOST_ABILITY_BUTTON_UPDATE), slot = Address(SITE_ABILITY_BUTTON_UPDATE);
    // The called function may change EAX, ECX and EDX, and the host's update needs its registers
    // as they were, hence pushad and popad around the call. Jumping rather than calling leaves the
    // return address and the stack argument where the update looks for them.
    LayWord(slot, Code()
                      .Bytes({0x60, 0xB8})  // pushad; mov eax, UpdateFewerButtons
                      .Word(reinterpret_cast<uint32_t>(&UpdateFewerButtons))
                      .Bytes({0xFF, 0xD0, 0x61})  // call eax; popad
                      .Jump(update)
                      .Finish());
    // The hook changes the settings during the first ability update. Unchanged counts of 2 and 7
    // show that the frame works from the settings it began with, for both kinds of button.
    updates = HostUpdateCount(), globals = GlobalUpdateCount();
    HudFrame();
    Expect(HostUpdateCount() - updates == 2 && GlobalUpdateCount() - globals == 7,
           "the frame under way to keep 2 ability and 7 global updates, found %u, %u", HostUpdateCount() - updates,
           GlobalUpdateCount() - globals);
    // Takes the hook out, but its settings remain: ability button 0 alone, and global buttons 0
    // and 1 both off. That gives the 1 and 6 updates of the next frame.
    LayWord(slot, update);
    updates = HostUpdateCount(), globals = GlobalUpdateCount();
    HudFrame();
    Expect(HostUpdateCount() - updates == 1 && GlobalUpdateCount() - globals == 6,
           "the next frame to make 1 ability and 6 global updates, found %u, %u", HostUpdateCount() - updates,
           GlobalUpdateCount() - globals);

    // Buttons the frames leave alone updated from this thread while the HUD thread idles.
    HudThread hud;
    hud.PlayTicks(world, 2);  // 6
    Expect(LastGlobalUpdateThread() == hud.ThreadId() && GlobalDrawnSweep(1) == 0.0f && DrawnSweep(2) == 0.0f,
           "frames on the HUD thread leaving global button 1 and ability button 2 alone");
    // A direct update ignores the settings for frames and runs on the calling thread. At tick 6 it
    // draws 6/25 for 402 and 6/10 for 703.
    UpdateGlobalButton(1);
    UpdateButton(2);
    Expect(LastGlobalUpdateThread() == GetCurrentThreadId() && LastUpdateThread() == GetCurrentThreadId() &&
               GlobalDrawnSweep(1) == 6 / 25.0f && DrawnSweep(2) == 6 / 10.0f,
           "global button 1 and ability button 2 drawn from this thread, found %g, %g", GlobalDrawnSweep(1),
           DrawnSweep(2));
    hud.PlayTicks(world, 1);  // 7
    // At tick 7 only the button still updated moves on, to 7/30. The other two keep the sixths
    // drawn from this thread, so a frame that touched them would show as 7.
    Expect(DrawnSweep(0) == 7 / 30.0f && DrawnSweep(2) == 6 / 10.0f && GlobalDrawnSweep(1) == 6 / 25.0f,
           "the HUD thread's frames to leave them alone still");

    SetUpdatedAbilityButtons(kAbilityButtons);
    SetGlobalButtonUpdated(0, true);
    SetGlobalButtonUpdated(1, true);
    updates = HostUpdateCount(), globals = GlobalUpdateCount();
    // Runs a frame without a tick, so the match is still at tick 7 and the buttons taken back in
    // must catch up to 7/10 and 7/25.
    hud.Frames(1);
    Expect(HostUpdateCount() - updates == 16 && GlobalUpdateCount() - globals == 8 &&
               DrawnSweep(2) == 7 / 10.0f && GlobalDrawnSweep(1) == 7 / 25.0f,
           "every button updated again");
}
