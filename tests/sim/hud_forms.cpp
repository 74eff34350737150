// The three HUD forms of the clock's hosts and the host's frame updates behind their slots
// (form_frame_update.S enters the updates; their bookkeeping is here).
#include "hud_forms.h"

#include <cstring>

#include "siblings.h"

extern "C" {
// Serves the Menu button and the victory point panel alike; FormAt tells them apart by the object
// in ECX.
void SimMenuFrameUpdate();
void SimMinimapFrameUpdate();
}

namespace sim {

namespace {

// The frame update's place in each form's virtual table (the simulator's choice): the
// table starts this many entries before the slot.
const uint32_t kFrameSlotIndex = 9;
// The forms get 1000, 1001 and 1002, in the order of HudFormKind.
const int kHostIndexBase = 1000;  // call order indexes of the host's updates
const size_t kFormWords = 16;

// `movie` is the movie the checks use. The object's own word at offset 4 can be overwritten with
// garbage by SetFormMovieWord, so the two may differ.
struct Form {
    uint32_t *object = nullptr;  // the host object: its virtual table, its movie at offset 4
    HudMovie *movie = nullptr;
    volatile long updates = 0;
    // What the host's update saw at its latest run.
    uint32_t function = 0, argument = 0;
    // The number of commands the movie had received when the update began; FormsFrame compares it
    // with the number before the call.
    size_t movieCallsAtEntry = 0;
};

Form g_forms[kHudForms];
volatile long g_running = 1;  // the victory point panel
volatile long g_frames;
// Counts up at each Menu button update and returns to 0 at each victory point panel update.
volatile long g_menuSinceVictoryPanel;
volatile DWORD g_lastVictoryPanelMs;
bool g_laid;

HudFormKind FormAt(uint32_t object)
{
    for (int kind = 0; kind < kHudForms; ++kind)
        if (reinterpret_cast<uint32_t>(g_forms[kind].object) == object)
            return static_cast<HudFormKind>(kind);
    Fail("ECX of the host's frame update to be a HUD form, found %08X", object);
}

} // namespace

const char *HudFormName(HudFormKind form)
{
    static const char *const kNames[kHudForms] = {"Menu button", "victory point", "minimap"};
    return kNames[form];
}

HostRow FrameSlotOf(HudFormKind form)
{
    static const HostRow kSlots[kHudForms] = {SITE_MENU_BUTTON_FRAME, SITE_VP_PANEL_FRAME, SITE_MINIMAP_FRAME};
    return kSlots[form];
}

// Two forms share one host function, so the function reached does not say which form was updated.
HostRow FrameUpdateOf(HudFormKind form)
{
    return form == kMinimapPanel ? HOST_MINIMAP_FRAME_UPDATE : HOST_MENU_FRAME_UPDATE;
}

// The label's clip exists just when `label` is nonzero: 7 adds "menu_btn.instance7" as clips[1],
// which is why the second test guards that index.
HudMovie *MakeMenuButtonMovie(int label)
{
    std::vector<std::string> clips = {"menu_btn.up"};
    if (label)
        clips.push_back(Format("menu_btn.instance%d", label));
    HudMovie *movie = MakeMovie(clips);
    SetClipGeometry(movie, "menu_btn", 0, -9.6, 0, 0);
    SetClipGeometry(movie, "menu_btn.up", 0, 0, 184, 48);
    if (label)
        SetClipGeometry(movie, clips[1], 25, 14, 0, 0);
    return movie;
}

HudMovie *MakeVictoryPanelMovie()
{
    HudMovie *movie = MakeMovie({"vp_bar.left", "vp_bar.right"});
    SetClipGeometry(movie, "vp_bar", 118, 117, 200, 36);
    return movie;
}

HudMovie *MakeMinimapMovie()
{
    HudMovie *movie = MakeMovie({"minimap.map"});
    SetClipGeometry(movie, "minimap", 0, 0, 180, 180);
    return movie;
}

void LayHudForms(HudMovie *menu, HudMovie *victory, HudMovie *minimap)
{
    Expect(TheHudForm() != nullptr, "the HUD laid (LayHud) before its forms");
    Expect(!g_laid, "the HUD forms laid once");
    LayJump(Address(HOST_MENU_FRAME_UPDATE), reinterpret_cast<uint32_t>(SimMenuFrameUpdate));
    LayJump(Address(HOST_MINIMAP_FRAME_UPDATE), reinterpret_cast<uint32_t>(SimMinimapFrameUpdate));
    HudMovie *movies[kHudForms] = {menu, victory, minimap};
    for (int kind = 0; kind < kHudForms; ++kind) {
        auto form = static_cast<HudFormKind>(kind);
        uint32_t slot = Address(FrameSlotOf(form));
        LayWord(slot, Address(FrameUpdateOf(form)));
        Form &at = g_forms[kind];
        at.object = new uint32_t[kFormWords]();
        // The table has to start nine entries, 36 bytes, before the slot, so that entry 9 of the
        // form's table is the slot itself. That part of the table is all that is laid here.
        at.object[0] = slot - 4 * kFrameSlotIndex;
        at.object[1] = reinterpret_cast<uint32_t>(movies[kind]);
        at.movie = movies[kind];
    }
    // Set once all forms are complete, since HudFrame starts calling their updates as soon as it
    // sees this.
    g_laid = true;
}

bool HudFormsLaid()
{
    return g_laid;
}

HudForm *FormOf(HudFormKind form)
{
    Expect(g_laid, "the HUD forms laid");
    // The object's first two words match HudForm: the table's address stands in word0 and the
    // movie at offset 4.
    return reinterpret_cast<HudForm *>(g_forms[form].object);
}

HudMovie *FormMovie(HudFormKind form)
{
    Expect(g_laid, "the HUD forms laid");
    return g_forms[form].movie;
}

// Changes the object and leaves the form's known movie alone, so FormsFrame goes on checking the
// real movie. The exchange writes the word whole for a reader on another thread.
void SetFormMovieWord(HudFormKind form, uint32_t word)
{
    Expect(g_laid, "the HUD forms laid");
    InterlockedExchange(reinterpret_cast<volatile long *>(&g_forms[form].object[1]), static_cast<long>(word));
}

// FormsFrame reads the form's movie before and after the update, so a change in the middle of a
// frame would compare the counts of two movies.
void SetFormMovie(HudFormKind form, HudMovie *movie)
{
    Expect(g_laid, "the HUD forms laid");
    g_forms[form].movie = movie;
    SetFormMovieWord(form, reinterpret_cast<uint32_t>(movie));
}

void SetVictoryPanelRunning(bool running)
{
    InterlockedExchange(&g_running, running);
}

void FormsFrame(std::string *problem)
{
    long frame = InterlockedIncrement(&g_frames);
    // Differs from one frame to the next, so an argument kept from the previous frame is noticed:
    // frame 1 passes 0.017, frame 6 passes 0.022 and frame 7 is back at 0.016.
    float seconds = 0.016f + static_cast<float>(frame % 7) * 0.001f;
    uint32_t argument;
    std::memcpy(&argument, &seconds, 4);
    for (int i = 0; i < kHudForms; ++i) {
        // The starting form moves on by one each frame: frame 1 runs kinds 1, 2, 0, frame 2 runs
        // 2, 0, 1 and frame 3 runs 0, 1, 2.
        auto kind = static_cast<HudFormKind>((frame + i) % kHudForms);
        if (kind == kVictoryPanel && !g_running)
            continue;
        Form &at = g_forms[kind];
        // Both counts are taken before the call: one shows how often the update ran, the other
        // whether something reached the movie ahead of it.
        long before = at.updates;
        size_t callsBefore = MovieCallCount(at.movie);
        Registers in = SentinelRegisters();
        in.ecx = reinterpret_cast<uint32_t>(at.object);
        Registers out = CallHudUpdate(Address(FrameSlotOf(kind)), in, argument);
        std::string what = Format("the %s form's frame update through its slot", HudFormName(kind));
        CheckRegisters(problem, in, out, kKeptByCallee, what.c_str());
        long runs = at.updates - before;
        Check(problem, runs == 1, "one run of the host's update in %s, found %ld", what.c_str(), runs);
        // Passes unless the update ran exactly once, as the recorded function and argument would
        // otherwise be left over from another run.
        Check(problem, runs != 1 || (at.function == Address(FrameUpdateOf(kind)) && at.argument == argument),
              "%s to reach %s with argument %08X, found %08X with %08X", what.c_str(),
              HostProfileEntry(FrameUpdateOf(kind)).name, argument, at.function, at.argument);
        Check(problem, runs != 1 || at.movieCallsAtEntry == callsBefore,
              "nothing sent to the %s movie before the host's update ran, found %zu commands", HudFormName(kind),
              at.movieCallsAtEntry - callsBefore);
        std::string fault = MovieFault(at.movie);
        Check(problem, fault.empty(), "the %s movie called by its rules: %s", HudFormName(kind), fault.c_str());
    }
}

long FormUpdates(HudFormKind form)
{
    return g_forms[form].updates;
}

long FormFrames()
{
    return g_frames;
}

long MenuFramesSinceVictoryPanel()
{
    return g_menuSinceVictoryPanel;
}

DWORD LastVictoryPanelFrameMs()
{
    return g_lastVictoryPanelMs;
}

int HostFormUpdateIndex(HudFormKind form)
{
    return kHostIndexBase + form;
}

} // namespace sim

using namespace sim;

// The body of both host frame updates; `function` is 0 for the Menu button's and anything else for
// the minimap's. It draws nothing and records what it was called with for FormsFrame to compare.
extern "C" void SimFormFrameBody(uint32_t function, uint32_t object, uint32_t argument)
{
    HudFormKind kind = FormAt(object);
    Form &at = g_forms[kind];
    at.function = Address(function == 0 ? HOST_MENU_FRAME_UPDATE : HOST_MINIMAP_FRAME_UPDATE);
    at.argument = argument;
    at.movieCallsAtEntry = MovieCallCount(at.movie);
    RecordCall(HostFormUpdateIndex(kind));
    if (kind == kMenuButtonForm)
        InterlockedIncrement(&g_menuSinceVictoryPanel);
    if (kind == kVictoryPanel) {
        // With the panel running, the count reaches at most 2 over frames 1 to 3: the Menu button
        // comes last in frame 1 and ahead of the panel in frame 2. With the panel stopped it grows
        // by one each frame.
        g_menuSinceVictoryPanel = 0;
        g_lastVictoryPanelMs = GetTickCount();
    }
    // Raised last, so whoever sees the new count finds the fields above already filled in for that
    // run.
    InterlockedIncrement(&at.updates);
}
