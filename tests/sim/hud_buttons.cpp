// The HUD's ability buttons and the host's ability button update (ability_button_update.S
// makes its calls; its decisions and checks are here).
#include "hud_buttons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hud_forms.h"
#include "hud_global_buttons.h"
#include "running_update.h"

extern "C" {
void SimAbilityButtonUpdate();
// Calls the routine whose address is in the slot. The eight words go in as EAX, EBX, ECX, EDX,
// ESI, EDI, EBP and 0, and are overwritten with what the call left, the last one being the change
// in ESP.
void SimHudCall(const uint32_t *slot, uint32_t registers[8], uint32_t argument);
// Read by ability_button_update.S.
uint32_t SimReasonsFragment;
uint32_t SimSetProgressRoutine;
uint32_t SimUpdateFrame;    // the running update's frame pointer
uint32_t SimUpdateControl;  // and its control
}

namespace sim {

namespace {

// The update's own record of what it does, on its stack (PLAN_... in ability_button_update.S).
struct UpdatePlan {
    uint32_t record[2];  // the reasons record: the codes' address and number
    uint32_t first, second;
    uint32_t widget;
    float share;
    uint32_t draw;  // nonzero: SetProgress is called
    uint32_t spare;
};
// Eight words of four bytes. The assembly reserves this block on its stack, so a field added here
// must be matched there.
static_assert(sizeof(UpdatePlan) == 32, "PLAN_SIZE in ability_button_update.S");

// Expected in EBX after both inner calls, so that a patch that spoils the register is noticed.
const uint32_t kMark = 0x0B5E55ED;          // MARK in ability_button_update.S
const uint32_t kNotDrawn = 0x7FBADBAD;      // a NaN no SetProgress stores by chance
const int kNoFrameYet = -2;

// State shared between the HUD's thread and the thread that runs the scenario. The volatile longs
// are the values passed between them, written with interlocked exchanges; the widgets and controls
// are laid once and keep their addresses.
struct Hud {
    HudMovie *movie;
    HudForm *form;
    uint8_t *widgets[kAbilityButtons];
    uint8_t *controls[kAbilityButtons];
    volatile long shown = kNoFrameYet;
    volatile long selectionsTaken = -1;       // SelectionCount() when the selection was last taken
    volatile long updated = kAbilityButtons;  // buttons 0.. the frames update
    volatile long calling = 0;                // an update under way through CallHudUpdate
    volatile long sweepsDrawn = 1;            // the update draws a recharging button's sweep
    int order[kAbilityButtons] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    volatile long stallMs = 0;  // the next frame stalls this long after its ability buttons
    World *tickingWorld = nullptr;          // the simulation that goes on during an update
    volatile long tickingButton = -1;       // the button during whose next update it does
};
Hud g_hud;

// The running update, and what it expects of its reasons call.
struct Update : RunningUpdate<UpdatePlan> {
    using RunningUpdate::RunningUpdate;
    // The reasons call count when the update began, and how many codes the call should return; the
    // end of the update compares against both.
    uint32_t reasonsBefore = 0, codeCount = 0;
};
Update g_update("ability button update", "update");

uint32_t WordAt(const uint8_t *object, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, object + offset, 4);
    return value;
}

void SetWord(uint8_t *object, uint32_t offset, uint32_t value)
{
    std::memcpy(object + offset, &value, 4);
}

void CheckButton(int button)
{
    Expect(g_hud.movie != nullptr, "the HUD laid (LayHud) first");
    Expect(button >= 0 && button < kAbilityButtons, "an ability button 0..15, given %d", button);
}

// Works out what the model says about the ability a control holds. The owner is in the word chosen
// by the kind: kind 2 reads kControlOwners + 8. An ability of 0 means an empty button and returns
// before the kind is looked at. The control's address decides whether the global abilities or the
// squads are asked.
AbilityTruth TruthOfControl(const uint8_t *control)
{
    uint32_t ability = WordAt(control, kControlAbility);
    uint32_t kind = WordAt(control, kControlOwnerKind);
    if (ability == 0)
        return AbilityTruth{};
    Expect(kind <= 2, "owner kind 0, 1 or 2 in the control at %p, found %u", static_cast<const void *>(control), kind);
    uint32_t owner = WordAt(control, kControlOwners + 4 * kind);
    bool global = GlobalButtonOfControl(control) >= 0;
    AbilityTruth truth = global ? GlobalTruthOf(kind, owner, ability) : TruthOf(kind, owner, ability);
    Expect(truth.known, "ability %u of owner kind %u, owner %u %s in the model", ability, kind, owner,
           global ? "on a global button" : "in a squad");
    return truth;
}

// The selection asked for, written into the controls on the HUD's thread.
void TakeSelection()
{
    // Read before the request, so a count that rises afterwards differs from the one recorded here
    // and the next frame takes the selection again. The record starts at -1, which makes a first
    // count of 0 new as well.
    long selections = SelectionCount();
    if (selections == g_hud.selectionsTaken)
        return;
    g_hud.selectionsTaken = selections;
    int requested = RequestedSquad();
    SquadView view = requested >= 0 ? SquadOf(requested) : SquadView{};
    for (int button = 0; button < kAbilityButtons; ++button) {
        // Buttons past the squad's last ability are emptied: with three abilities, buttons 0 to 2
        // are filled and 3 to 15 get 0. With no squad selected all sixteen are emptied.
        uint32_t ability = static_cast<size_t>(button) < view.abilities.size() ? view.abilities[button] : 0;
        SetControlAbility(g_hud.controls[button], ability, view.ownerKind, view.owner);
    }
    // Published after the controls are written, so a thread that sees the new squad here finds its
    // abilities already in place.
    InterlockedExchange(&g_hud.shown, requested);
}

} // namespace

// Lays the host code first, then the form, widgets and controls that point to one another. The
// movie is stored last because the other functions take a non-null movie to mean that the HUD is
// complete.
void LayHud(HudMovie *movie)
{
    Expect(g_hud.movie == nullptr, "the HUD laid once");
    LaySetProgress();
    LayReasons();
    SimReasonsFragment = ReasonsFragmentEntry();
    SimSetProgressRoutine = Address(SITE_SET_PROGRESS);
    // An update takes two hops: the slot holds the host routine's address, and the jump laid there
    // leads to SimAbilityButtonUpdate.
    LayJump(Address(HOST_ABILITY_BUTTON_UPDATE), reinterpret_cast<uint32_t>(SimAbilityButtonUpdate));
    LayWord(Address(SITE_ABILITY_BUTTON_UPDATE), Address(HOST_ABILITY_BUTTON_UPDATE));

    g_hud.form = new HudForm{0, movie};
    for (int button = 0; button < kAbilityButtons; ++button) {
        // The parentheses zero the block, so every word not set below, such as the count of sweep
        // draws, starts at 0.
        uint8_t *widget = new uint8_t[kButtonWidgetSize]();
        SetWord(widget, kWidgetForm, reinterpret_cast<uint32_t>(g_hud.form));
        char path[kWidgetSlashPathBytes];
        snprintf(path, sizeof path, "/ability_btn%02d", button);
        std::memcpy(widget + kWidgetSlashPath, path, sizeof path);
        std::memcpy(widget + kWidgetIdentification, path, sizeof path);
        // Lets a widget never drawn be told from one whose sweep was drawn as 0.
        SetWord(widget, kWidgetDrawnSweep, kNotDrawn);
        uint8_t *control = new uint8_t[kButtonControlSize]();
        SetWord(control, kControlWidget, reinterpret_cast<uint32_t>(widget));
        g_hud.widgets[button] = widget;
        g_hud.controls[button] = control;
    }
    g_hud.movie = movie;
}

HudMovie *TheHudMovie()
{
    return g_hud.movie;
}

// The movie is swapped inside the form, whose address stays the same, so every widget that points
// to the form finds the new movie without being touched.
void ReplaceHudMovie(HudMovie *movie)
{
    InterlockedExchange(reinterpret_cast<volatile long *>(&g_hud.form->movie), reinterpret_cast<long>(movie));
    g_hud.movie = movie;
}

HudForm *TheHudForm()
{
    return g_hud.form;
}

uint8_t *ButtonWidget(int button)
{
    CheckButton(button);
    return g_hud.widgets[button];
}

uint8_t *ButtonControl(int button)
{
    CheckButton(button);
    return g_hud.controls[button];
}

// Gives the NaN kNotDrawn until SetProgress has stored a share, so a comparison with any number
// fails before the first draw.
float DrawnSweep(int button)
{
    float sweep;
    std::memcpy(&sweep, ButtonWidget(button) + kWidgetDrawnSweep, 4);
    return sweep;
}

uint32_t SweepDraws(int button)
{
    return WordAt(ButtonWidget(button), kWidgetSweepDraws);
}

// Turning this off stops the sweep of a recharging button; a usable button still has its sweep
// cleared.
void SetSweepsDrawn(bool drawn)
{
    InterlockedExchange(&g_hud.sweepsDrawn, drawn);
}

// The world is stored before the button number, because the number is what arms the tick: an
// update that sees it must find the world set. It works once; a second call before then replaces
// the first.
void TickDuringNextUpdate(World &world, int button)
{
    CheckButton(button);
    g_hud.tickingWorld = &world;
    InterlockedExchange(&g_hud.tickingButton, button);
}

// The frame swaps the value for 0 as it reads it, so one frame stalls. A second call before that
// frame replaces the time and does not add to it.
void StallNextFrame(DWORD ms)
{
    InterlockedExchange(&g_hud.stallMs, static_cast<long>(ms));
}

bool SweepsDrawn()
{
    return g_hud.sweepsDrawn != 0;
}

// Sixteen entries, each in range and none repeated, make a full permutation, so no button can be
// left out of a frame by its order.
void SetAbilityUpdateOrder(const std::vector<int> &order)
{
    Expect(order.size() == static_cast<size_t>(kAbilityButtons), "an order of the %d ability buttons, given %zu",
           kAbilityButtons, order.size());
    bool seen[kAbilityButtons] = {};
    for (int button : order) {
        Expect(button >= 0 && button < kAbilityButtons && !seen[button], "each ability button once in the order");
        seen[button] = true;
    }
    std::copy(order.begin(), order.end(), g_hud.order);
}

std::vector<int> AbilityUpdateOrder()
{
    return std::vector<int>(g_hud.order, g_hud.order + kAbilityButtons);
}

// Keeps one owner word filled at most: kind 1 with owner 5 writes 0, 5, 0. An ability of 0 clears
// the kind and all three owners, so nothing of the previous ability stays behind.
void SetControlAbility(uint8_t *control, uint32_t ability, uint32_t ownerKind, uint32_t owner)
{
    SetWord(control, kControlAbility, ability);
    SetWord(control, kControlOwnerKind, ability ? ownerKind : 0);
    for (uint32_t kind = 0; kind <= 2; ++kind)
        SetWord(control, kControlOwners + 4 * kind, ability && kind == ownerKind ? owner : 0);
}

Registers CallHudUpdate(uint32_t slot, const Registers &in, uint32_t argument)
{
    // SimHudCall keeps the caller's stack in static memory: a second call at once would
    // return on the wrong stack.
    if (InterlockedExchange(&g_hud.calling, 1))
        Fail("one HUD update at a time: UpdateButton and UpdateGlobalButton only while no frame runs on another thread");
    // The order must match both SimHudCall's register file and the Registers built from it below.
    uint32_t file[8] = {in.eax, in.ebx, in.ecx, in.edx, in.esi, in.edi, in.ebp, 0};
    SimHudCall(reinterpret_cast<const uint32_t *>(slot), file, argument);
    InterlockedExchange(&g_hud.calling, 0);
    return Registers{file[0], file[1], file[2], file[3], file[4], file[5], file[6], static_cast<int32_t>(file[7])};
}

// Each button passes its own argument, button 3 the base plus 3, so an update that receives
// another button's argument can be told apart.
Registers UpdateButton(int button, std::string *problem)
{
    CheckButton(button);
    char who[32];
    snprintf(who, sizeof who, "ability button %d", button);
    return UpdateAbilityControl(g_hud.controls[button], kAbilityUpdateArgument + button, who, problem);
}

// Calls through the slot and not the routine itself, so whatever the slot holds at that moment
// runs. The run count taken beforehand lets CheckRun judge this call, and the registers a callee
// must keep are compared with the sentinels that went in.
Registers UpdateAbilityControl(uint8_t *control, uint32_t argument, const char *who, std::string *problem)
{
    Registers in = SentinelRegisters();
    in.ecx = reinterpret_cast<uint32_t>(control);
    long before = g_update.count;
    Registers out = CallHudUpdate(Address(SITE_ABILITY_BUTTON_UPDATE), in, argument);

    char what[96];
    snprintf(what, sizeof what, "the update of %s through the ability update's slot", who);
    CheckRegisters(problem, in, out, kKeptByCallee, what);
    g_update.CheckRun(problem, before, in, argument, what, who);
    return out;
}

// Plays one frame in a fixed order: selection, ability buttons, stall, global buttons, forms, and
// last the movie's own record of broken rules, which then covers everything the frame did.
void HudFrame(std::string *problem)
{
    Expect(g_hud.movie != nullptr, "the HUD laid (LayHud) before a frame");
    // Both limits are read once at the start, so a change made while the frame runs counts from
    // the next one.
    long updated = g_hud.updated;
    uint32_t globals = GlobalButtonsLaid() ? UpdatedGlobalButtons() : 0;
    TakeSelection();
    // The limit is on button numbers and not on places in the order: with a limit of 2 and a
    // reversed order, button 1 is updated and then button 0.
    for (int button : g_hud.order)
        if (button < updated)
            UpdateButton(button, problem);
    if (long stall = InterlockedExchange(&g_hud.stallMs, 0))
        Sleep(static_cast<DWORD>(stall));
    if (GlobalButtonsLaid())
        GlobalFrame(problem, globals);
    if (HudFormsLaid())
        FormsFrame(problem);
    std::string fault = MovieFault(g_hud.movie);
    Check(problem, fault.empty(), "the HUD movie called by its rules: %s", fault.c_str());
}

void SetUpdatedAbilityButtons(int count)
{
    Expect(count >= 0 && count <= kAbilityButtons, "0 to %d ability buttons updated, given %d", kAbilityButtons, count);
    InterlockedExchange(&g_hud.updated, count);
}

// -2 until a frame has taken a selection, and negative too when the selection taken was no squad.
int ShownSquad()
{
    return g_hud.shown;
}

uint32_t HostUpdateCount()
{
    return static_cast<uint32_t>(g_update.count);
}

DWORD LastUpdateThread()
{
    return g_update.thread;
}

// Goes by what the control holds now, so a selection requested but not yet taken by a frame does
// not show here.
AbilityTruth ButtonTruth(int button)
{
    CheckButton(button);
    return TruthOfControl(g_hud.controls[button]);
}

// Rounds up to whole seconds: 1 ms and 1000 ms give 1, 1001 ms gives 2, and 0 stays 0.
int TrueSecondsLeft(int button)
{
    return static_cast<int>((ButtonTruth(button).msLeft + 999) / 1000);
}

} // namespace sim

using namespace sim;

// Runs before the update's inner calls. It reads the control, sets the widget's flags and the
// codes HOST_REASONS will answer with, and fills the plan from which the assembly takes its
// arguments and whether to draw.
extern "C" void SimAbilityUpdateBegin(uint32_t control, uint32_t edx, uint32_t argument, UpdatePlan *plan,
                                      uint32_t frame)
{
    g_update.Begin(control, edx, argument, plan);
    SimUpdateFrame = frame;
    SimUpdateControl = control;

    auto *object = reinterpret_cast<uint8_t *>(control);
    Expect(object != nullptr, "a control in ECX of the host's ability button update");
    auto *widget = reinterpret_cast<uint8_t *>(WordAt(object, kControlWidget));
    Expect(widget != nullptr, "a widget in the control at %08X", control);
    uint32_t ability = WordAt(object, kControlAbility);
    AbilityTruth truth = TruthOfControl(object);
    widget[kWidgetEnabled] = ability != 0 && truth.usable;
    widget[kWidgetVisible] = ability != 0;
    SetHostReasons(truth.reasons);

    *plan = UpdatePlan{};
    // A count no answer can have, so a reasons call that never wrote the record is caught at the
    // end.
    plan->record[1] = ~0u;
    plan->first = ability;
    plan->second = ability ? WordAt(object, kControlOwners + 4 * WordAt(object, kControlOwnerKind)) : 0;
    plan->widget = reinterpret_cast<uint32_t>(widget);
    plan->share = truth.share;
    // A usable button's sweep is cleared.
    plan->draw = (truth.recharging && g_hud.sweepsDrawn) || (ability != 0 && truth.usable);
    g_update.reasonsBefore = HostReasonsCallCount();
    g_update.codeCount = static_cast<uint32_t>(truth.reasons.size());
}

// Called after each inner call, with step 0 for the reasons call, to check the registers the
// update relies on. EAX should be the reasons result or, after SetProgress, the widget, which that
// routine leaves in place. The plan lies at the top of the stack, so ESP must equal its address;
// an argument left unremoved would show as -4.
extern "C" void SimAbilityUpdateKept(uint32_t step, uint32_t eax, uint32_t ebx, uint32_t esi, uint32_t edi,
                                     uint32_t ebp, uint32_t esp)
{
    const char *after = step == 0 ? "the reasons call" : "SetProgress";
    uint32_t plan = reinterpret_cast<uint32_t>(g_update.plan);
    uint32_t expectedEax = step == 0 ? HostReasonsResult(g_update.codeCount) : g_update.plan->widget;
    std::string *problem = &g_update.problem;
    const char *inside = "inside the host's ability button update";
    Check(problem, eax == expectedEax, "EAX %08X after %s %s, found %08X", expectedEax, after, inside, eax);
    Check(problem, ebx == kMark, "EBX %08X after %s %s, found %08X", kMark, after, inside, ebx);
    Check(problem, esi == g_update.control, "ESI %08X after %s %s, found %08X", g_update.control, after, inside, esi);
    Check(problem, edi == plan, "EDI %08X after %s %s, found %08X", plan, after, inside, edi);
    Check(problem, ebp == SimUpdateFrame, "EBP %08X after %s %s, found %08X", SimUpdateFrame, after, inside, ebp);
    Check(problem, esp == plan, "ESP %+d after %s %s, found %+d", 0, after, inside, static_cast<int32_t>(esp - plan));
}

extern "C" void SimAbilityUpdateEnd(UpdatePlan *plan)
{
    std::string *problem = &g_update.problem;
    uint32_t calls = HostReasonsCallCount() - g_update.reasonsBefore;
    HostReasonsCall seen = LastHostReasonsCall();
    Check(problem, calls == 1, "one call of HOST_REASONS in the host's ability button update, found %u", calls);
    // These checks pass when the count is not 1, so a missing or repeated call is reported once,
    // by its count, and not again through arguments of some other call.
    Check(problem, calls != 1 || seen.ecx == g_update.control, "HOST_REASONS to see the control %08X in ECX, found %08X",
          g_update.control, seen.ecx);
    uint32_t record = reinterpret_cast<uint32_t>(plan->record);
    Check(problem, calls != 1 || (seen.first == plan->first && seen.second == plan->second && seen.record == record),
          "HOST_REASONS to get %08X %08X %08X from the update, found %08X %08X %08X", plan->first, plan->second,
          record, seen.first, seen.second, seen.record);
    Check(problem, plan->record[0] == reinterpret_cast<uint32_t>(HostReasonCodes()) &&
                       plan->record[1] == g_update.codeCount,
          "the update's reasons record to name %u codes at %p, found %u at %08X", g_update.codeCount,
          static_cast<const void *>(HostReasonCodes()), plan->record[1], plan->record[0]);
    long ticking = g_hud.tickingButton;
    if (ticking >= 0 && g_update.control == reinterpret_cast<uint32_t>(g_hud.controls[ticking])) {
        // Disarmed before the tick, so it happens once. The tick comes after the checks above but
        // before End, so the world moves on while the update still counts as running.
        InterlockedExchange(&g_hud.tickingButton, -1);
        HostTicks(*g_hud.tickingWorld, 1);
    }
    g_update.End();
}
