// The HUD's global ability buttons and the host's global ability button update
// (global_button_update.S makes its call of SetProgress; its decisions and checks are here).
#include "hud_global_buttons.h"

#include <cstdio>
#include <cstring>

#include "global_ticks_query.h"
#include "running_update.h"

extern "C" {
// LayGlobalButtons lays a jump to this at the address it also puts into SITE_GLOBAL_BUTTON_UPDATE.
void SimGlobalButtonUpdate();
uint32_t SimGlobalUpdateFrame;  // the running update's frame pointer, read by global_button_update.S
}

namespace sim {

namespace {

// The update's own record of what it does, on its stack (PLAN_... in global_button_update.S).
struct GlobalPlan {
    uint32_t widget;
    float share;
    uint32_t draw;  // nonzero: SetProgress is called
    uint32_t spare;
};
// The assembly uses fixed offsets into this record: four words of 4 bytes, 16 in all. This update
// makes no reasons call, so it holds no record for one.
static_assert(sizeof(GlobalPlan) == 16, "PLAN_SIZE in global_button_update.S");

// EBX holds this across SetProgress. It differs from the ability button update's mark, so the two
// updates cannot be mistaken for each other in a report.
const uint32_t kMark = 0x0610BA15;        // MARK in global_button_update.S
const uint32_t kNotDrawn = 0x7FBADBAD;    // a NaN no SetProgress stores by chance
const uint32_t kDifferentUpdate = 0x10;   // where another build's update lies, past HOST_GLOBAL_BUTTON_UPDATE

// The update's argument points to `argument`, which names `entity`, which in turn names `handle`.
// FillArgument joins or cuts these links before each update.
struct GlobalButton {
    uint8_t *widget;
    uint8_t *control;
    uint8_t *argument;
    uint8_t *entity;
    uint8_t *handle;
    volatile long entityShape;  // a GlobalEntity
    volatile long updated;      // nonzero: the frames update the button
};

struct Globals {
    bool laid = false;
    // Decides the size of the controls and which update UpdateGlobalButton calls, so it is fixed
    // when the buttons are laid.
    GlobalRoute route = GlobalRoute::OwnUpdate;
    GlobalButton buttons[kGlobalButtons];
};
Globals g_globals;

RunningUpdate<GlobalPlan> g_update("global ability button update", "global update");

void SetWord(uint8_t *object, uint32_t offset, uint32_t value)
{
    std::memcpy(object + offset, &value, 4);
}

GlobalButton &ButtonAt(int button)
{
    Expect(g_globals.laid, "the global buttons laid (LayGlobalButtons) first");
    Expect(button >= 0 && button < kGlobalButtons, "a global button 0..%d, given %d", kGlobalButtons - 1, button);
    return g_globals.buttons[button];
}

// The argument record as the HUD fills it in before the update.
void FillArgument(GlobalButton &at, bool hasAbility)
{
    auto shape = static_cast<GlobalEntity>(at.entityShape);
    // NoHandle keeps the entity record but puts 0 in its handle word.
    SetWord(at.entity, kEntityHandle, shape == GlobalEntity::NoHandle ? 0 : reinterpret_cast<uint32_t>(at.handle));
    // The record is left out for a button without an ability and for NoRecord; in both cases the
    // argument holds 0 in its place.
    bool named = hasAbility && shape != GlobalEntity::NoRecord;
    SetWord(at.argument, kArgumentEntity, named ? reinterpret_cast<uint32_t>(at.entity) : 0);
}

} // namespace

void LayGlobalButtons(HostBytes bytes, GlobalRoute route)
{
    Expect(TheHudForm() != nullptr, "the HUD laid (LayHud) before its global buttons");
    Expect(!g_globals.laid, "the global buttons laid once");
    // For HostBytes::Different the update lies 0x10 bytes further on and the slot follows it, so
    // the HUD still reaches it through the slot while nothing is laid here at
    // HOST_GLOBAL_BUTTON_UPDATE itself.
    uint32_t update = Address(HOST_GLOBAL_BUTTON_UPDATE) + (bytes == HostBytes::Different ? kDifferentUpdate : 0);
    LayJump(update, reinterpret_cast<uint32_t>(SimGlobalButtonUpdate));
    LayWord(Address(SITE_GLOBAL_BUTTON_UPDATE), update);

    for (int button = 0; button < kGlobalButtons; ++button) {
        GlobalButton &at = g_globals.buttons[button];
        at.widget = new uint8_t[kButtonWidgetSize]();
        SetWord(at.widget, kWidgetForm, reinterpret_cast<uint32_t>(TheHudForm()));
        char path[kWidgetSlashPathBytes];
        // Button 3 gives "/global_abilities/global_btn03", 30 characters and the terminator, well
        // inside the 48 bytes of the field.
        snprintf(path, sizeof path, "/global_abilities/global_btn%02d", button);
        std::memcpy(at.widget + kWidgetSlashPath, path, sizeof path);
        std::memcpy(at.widget + kWidgetIdentification, path, sizeof path);
        SetWord(at.widget, kWidgetDrawnSweep, kNotDrawn);
        bool abilityLayout = route == GlobalRoute::ThroughAbilityUpdate;
        // The ability button update reads the ability and owner words from the control, up to
        // 0x2B8, so on that route the control needs ButtonControl's layout and size.
        at.control = new uint8_t[abilityLayout ? kButtonControlSize : kGlobalControlSize]();
        SetWord(at.control, kControlWidget, reinterpret_cast<uint32_t>(at.widget));
        at.argument = new uint8_t[kGlobalArgumentSize]();
        at.entity = new uint8_t[kEntityRecordSize]();
        at.handle = new uint8_t[16]();
        at.entityShape = static_cast<long>(GlobalEntity::Present);
        at.updated = 1;
    }
    g_globals.route = route;
    // Set last: until then the lookups by control and by handle give -1 and do not compare against
    // pointers that are still null.
    g_globals.laid = true;
}

bool GlobalButtonsLaid()
{
    return g_globals.laid;
}

// Matches by address, with -1 for any other control. The ability button update relies on this to
// choose between the global model and the squads'.
int GlobalButtonOfControl(const uint8_t *control)
{
    if (!g_globals.laid)
        return -1;
    for (int button = 0; button < kGlobalButtons; ++button)
        if (g_globals.buttons[button].control == control)
            return button;
    return -1;
}

uint8_t *GlobalButtonWidget(int button)
{
    return ButtonAt(button).widget;
}

uint8_t *GlobalButtonControl(int button)
{
    return ButtonAt(button).control;
}

uint8_t *GlobalUpdateArgument(int button)
{
    return ButtonAt(button).argument;
}

uint8_t *GlobalEntityRecord(int button)
{
    return ButtonAt(button).entity;
}

uint32_t GlobalHandle(int button)
{
    return reinterpret_cast<uint32_t>(ButtonAt(button).handle);
}

int GlobalButtonOfHandle(uint32_t handle)
{
    if (!g_globals.laid)
        return -1;
    for (int button = 0; button < kGlobalButtons; ++button)
        if (reinterpret_cast<uint32_t>(g_globals.buttons[button].handle) == handle)
            return button;
    return -1;
}

// Takes effect when the button's argument is next filled in, and so has no effect on the route
// through the ability button update, which does not use that record.
void SetGlobalEntity(int button, GlobalEntity entity)
{
    InterlockedExchange(&ButtonAt(button).entityShape, static_cast<long>(entity));
}

float GlobalDrawnSweep(int button)
{
    float sweep;
    std::memcpy(&sweep, GlobalButtonWidget(button) + kWidgetDrawnSweep, 4);
    return sweep;
}

// Both routes end in CallHudUpdate, but each is counted and checked by its own running update:
// through the ability button update a run shows in HostUpdateCount, otherwise in
// GlobalUpdateCount.
Registers UpdateGlobalButton(int button, std::string *problem)
{
    GlobalButton &at = ButtonAt(button);
    if (g_globals.route == GlobalRoute::ThroughAbilityUpdate) {
        SquadView view = GlobalViewOf(button);
        // Written afresh before every update, so the control follows the model without any
        // selection. An empty view clears it.
        SetControlAbility(at.control, view.abilities.empty() ? 0 : view.abilities[0], view.ownerKind, view.owner);
        char who[32];
        snprintf(who, sizeof who, "global button %d", button);
        // Starts after the sixteen ability buttons, so the arguments do not overlap: global button
        // 2 gets 0xA7600000 + 16 + 2 = 0xA7600012.
        return UpdateAbilityControl(at.control, kAbilityUpdateArgument + kAbilityButtons + button, who, problem);
    }
    // Has to come before the call, as the update gets the address of this record as its argument.
    FillArgument(at, GlobalTruth(button).known);
    Registers in = SentinelRegisters();
    in.ecx = reinterpret_cast<uint32_t>(at.control);
    uint32_t argument = reinterpret_cast<uint32_t>(at.argument);
    long before = g_update.count;
    Registers out = CallHudUpdate(Address(SITE_GLOBAL_BUTTON_UPDATE), in, argument);

    char what[64], who[32];
    snprintf(what, sizeof what, "the update of global button %d through its slot", button);
    snprintf(who, sizeof who, "global button %d", button);
    CheckRegisters(problem, in, out, kKeptByCallee, what);
    g_update.CheckRun(problem, before, in, argument, what, who);
    return out;
}

void SetGlobalButtonUpdated(int button, bool updated)
{
    InterlockedExchange(&ButtonAt(button).updated, updated);
}

// One bit per button: with buttons 0 and 2 updated the mask is 5. HudFrame takes it at the start
// of the frame, so a change made during the frame waits for the next.
uint32_t UpdatedGlobalButtons()
{
    uint32_t updated = 0;
    for (int button = 0; button < kGlobalButtons; ++button)
        updated |= g_globals.buttons[button].updated ? 1u << button : 0;
    return updated;
}

void GlobalFrame(std::string *problem, uint32_t updated)
{
    for (int button = 0; button < kGlobalButtons; ++button)
        if (updated & (1u << button))
            UpdateGlobalButton(button, problem);
    std::string query = GlobalTicksFault();
    Check(problem, query.empty(), "the ticks query called by the host's rules: %s", query.c_str());
    std::string movie = MovieFault(TheHudMovie());
    Check(problem, movie.empty(), "the HUD movie called by its rules: %s", movie.c_str());
}

uint32_t GlobalUpdateCount()
{
    return static_cast<uint32_t>(g_update.count);
}

DWORD LastGlobalUpdateThread()
{
    return g_update.thread;
}

int TrueGlobalTicksLeft(int button)
{
    // Rounds up, so a recharge with 1 ms left still counts as one tick and one with exactly
    // kTickMs left as one, not two.
    return static_cast<int>((GlobalTruth(button).msLeft + kTickMs - 1) / kTickMs);
}

int TrueGlobalSecondsLeft(int button)
{
    return static_cast<int>((GlobalTruth(button).msLeft + 999) / 1000);
}

} // namespace sim

using namespace sim;

// Finds the button by the control in ECX, sets the widget's enabled and visible bytes from the
// model and leaves the SetProgress call to the plan.
extern "C" void SimGlobalUpdateBegin(uint32_t control, uint32_t edx, uint32_t argument, GlobalPlan *plan,
                                     uint32_t frame)
{
    g_update.Begin(control, edx, argument, plan);
    SimGlobalUpdateFrame = frame;

    *plan = GlobalPlan{};
    int button = GlobalButtonOfControl(reinterpret_cast<const uint8_t *>(control));
    // A wrong control is noted and the update goes on with the zeroed plan: draw is 0, so
    // SetProgress is not called with a missing widget.
    Check(&g_update.problem, button >= 0, "a global button's control in ECX of the host's global update, found %08X",
          control);
    if (button < 0)
        return;
    uint8_t *widget = g_globals.buttons[button].widget;
    AbilityTruth truth = GlobalTruth(button);
    widget[kWidgetEnabled] = truth.known && truth.usable;
    widget[kWidgetVisible] = truth.known;
    plan->widget = reinterpret_cast<uint32_t>(widget);
    plan->share = truth.share;  // 0 when usable: the sweep cleared
    // Any known ability is drawn, recharging or not; SetSweepsDrawn has no say on this route.
    plan->draw = truth.known;
}

// SetProgress is the one call checked here, so there is no step to tell apart: EAX has to hold the
// widget still, and EDI and ESP the plan's address.
extern "C" void SimGlobalUpdateKept(uint32_t eax, uint32_t ebx, uint32_t esi, uint32_t edi, uint32_t ebp,
                                    uint32_t esp)
{
    uint32_t plan = reinterpret_cast<uint32_t>(g_update.plan);
    std::string *problem = &g_update.problem;
    const char *inside = "after SetProgress inside the host's global ability button update";
    Check(problem, eax == g_update.plan->widget, "EAX %08X %s, found %08X", g_update.plan->widget, inside, eax);
    Check(problem, ebx == kMark, "EBX %08X %s, found %08X", kMark, inside, ebx);
    Check(problem, esi == g_update.control, "ESI %08X %s, found %08X", g_update.control, inside, esi);
    Check(problem, edi == plan, "EDI %08X %s, found %08X", plan, inside, edi);
    Check(problem, ebp == SimGlobalUpdateFrame, "EBP %08X %s, found %08X", SimGlobalUpdateFrame, inside, ebp);
    Check(problem, esp == plan, "ESP %+d %s, found %+d", 0, inside, static_cast<int32_t>(esp - plan));
}

extern "C" void SimGlobalUpdateEnd()
{
    g_update.End();
}
