// The host simulator: scenarios that play the host around the real Quellin.dll and
// check what it logs, publishes and draws. A scenario is a function registered by name;
// DOW2.exe runs one per process: DOW2.exe <scenario[:case]> <work dir> <Quellin.dll> <Quellin.map>.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/match_core_record.h"
#include "patch/host_profile.h"
#include "sim_engine.h"

namespace sim {

struct Context {
    std::string scenario;
    std::string variant;      // the part after ':' in the scenario argument, or ""
    std::wstring workDir;     // ends with a backslash; emptied before the scenario runs
    std::wstring addonBuild;  // the built Quellin.dll
    std::wstring addonMap;    // its link map, to find functions the DLL does not export
};

using ScenarioFunction = void (*)(Context &);

struct Registrar {
    Registrar(const char *name, ScenarioFunction run);
};

#define SIM_CONCAT2(a, b) a##b
#define SIM_CONCAT(a, b) SIM_CONCAT2(a, b)
#define SCENARIO(name)                                                                                                \
    static void SIM_CONCAT(Scenario_, name)(sim::Context &);                                                         \
    static sim::Registrar SIM_CONCAT(registrar_, name)(#name, SIM_CONCAT(Scenario_, name));                           \
    static void SIM_CONCAT(Scenario_, name)([[maybe_unused]] sim::Context & ctx)

// ---- checks: a failed expectation ends the process with exit code 1 and says which ----
[[noreturn]] void Fail(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));
void Expect(bool ok, const char *format, ...) __attribute__((format(gnu_printf, 2, 3)));
void Note(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));
// A self-check given a fault must name it first (`reported`, the start of the problem);
// given none ("" reported), it must pass.
void ExpectReported(const std::string &problem, const char *reported, const char *what);
std::string Format(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));
// With `problem` null, as Expect; otherwise the first failure is kept in *problem (without
// the word "expected") and the process goes on: a scenario proves so that a check catches
// the fault it is for.
void Check(std::string *problem, bool ok, const char *format, ...) __attribute__((format(gnu_printf, 3, 4)));

// ---- files in the work dir ----
std::wstring InWork(const Context &ctx, const std::wstring &name);
std::string ReadFileBytes(const std::wstring &path);  // "" when missing
bool FileExists(const std::wstring &path);
void WriteFileBytes(const std::wstring &path, const std::string &bytes);
// A settings file edited: written, with a last-write time other than the one before even
// within the file system's time resolution (the add-on compares write times).
void WriteEditedFile(const std::wstring &path, const std::string &bytes);
// A settings file written within the write time it has: the second step of an editor that saves
// by emptying the file (WriteEditedFile with no bytes) and then writing it, both within one step
// of the file system's write time.
void WriteWithinSameTime(const std::wstring &path, const std::string &bytes);
// A settings file opened without sharing, as an editor or a sync client may hold it, and
// written through that handle with a later write time: the handle, to close as the release.
HANDLE HoldEditedFile(const std::wstring &path, const std::string &bytes);
// A file opened without sharing and left as it is: the handle, to close as the release.
HANDLE HoldFile(const std::wstring &path);
std::string Narrow(const std::wstring &text);
std::wstring Widen(const std::string &text);

// A log's lines: each must end with CRLF and begin with a "HH:MM:SS " time prefix, which is
// checked and cut off. `stamps` receives the seconds since midnight of each line.
std::vector<std::string> LogMessages(const std::wstring &path, std::vector<int> *stamps = nullptr);
int SecondsOfDayNow();
// Expects the log to hold exactly these messages, in order.
void ExpectLog(const std::wstring &path, const std::vector<std::string> &messages);
size_t CountMessages(const std::wstring &path, const std::string &message);

// ---- the add-on ----
// Copies the built DLL into the work dir (or dir\name when given) and loads it as the launcher does.
HMODULE LoadAddon(const Context &ctx, const std::wstring &relativeName = L"Quellin.dll");
// Address of a function or variable of a loaded add-on, by its demangled name in the link map.
void *AddonSymbol(const Context &ctx, HMODULE addon, const char *name);
template <typename T> T AddonFunction(const Context &ctx, HMODULE addon, const char *name)
{
    return reinterpret_cast<T>(AddonSymbol(ctx, addon, name));
}

std::string CoreVariableName();
std::string CoreVariableValue(bool *exists = nullptr);
const MatchCoreRecord *PublishedRecord();

// ---- the host's memory ----
inline uint32_t Address(HostRow row) { return HostAddress(row); }
void LayBytes(uint32_t address, const void *bytes, size_t size);
void LayWord(uint32_t address, uint32_t value);
uint32_t ReadWord(uint32_t address);
void ProtectHost(uint32_t address, size_t size, DWORD protection);
// The session object behind HOST_SESSION_POINTER, holding these flags; a null pointer
// when `present` is false.
void LaySession(uint32_t flags, bool present = true);

// ---- register files: host code called as the host calls it ----
// The eight general registers and the flags. Into a call, esp is unused. After a call, esp
// is the stack pointer after the return minus the one before the arguments were pushed: 0
// when the callee removed them, -4 for each argument left to the caller. eflags: the flags
// to enter with and those the callee left (CallWithRegisters and CallThroughSlot only).
struct Registers {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
    int32_t esp;
    uint32_t eflags = 0;
};
enum RegisterMask : unsigned {
    kEax = 1, kEbx = 2, kEcx = 4, kEdx = 8, kEsi = 16, kEdi = 32, kEbp = 64, kEsp = 128, kEflags = 256,
    kAllRegisters = 511,
    kKeptByCallee = kEbx | kEsi | kEdi | kEbp | kEsp,  // what any host callee must give back
};
// The flags a check compares: the six status flags and the direction flag.
constexpr uint32_t kDirectionFlag = 0x400;
constexpr uint32_t kComparedFlags = 0x8D5 | kDirectionFlag;
// CF, AF, ZF and OF set, PF, SF and DF clear: a change of any status flag shows.
constexpr uint32_t kSentinelFlags = 0x851;
// Values no code arrives at by chance, one per register: EAX A0A0A0A7, EBX B0B0B0B1,
// ECX C0C0C0C2, EDX D0D0D0D3, ESI 51515154, EDI D1D1D1D5, EBP B9B9B9B6 (esp 0), and the
// flags kSentinelFlags, with DF set too when asked.
Registers SentinelRegisters(bool directionFlag = false);
// Calls `target` with the registers of `in` and at most three stack arguments, the first
// pushed last (at [esp+4] on entry), and returns the registers after. One call at a time.
Registers CallWithRegisters(uint32_t target, const Registers &in, std::initializer_list<uint32_t> arguments = {});
// The same through a slot holding the target, read right before the call as `call [slot]` reads it.
Registers CallThroughSlot(uint32_t slot, const Registers &in, std::initializer_list<uint32_t> arguments = {});
// Each register of `mask` as in `expected`. A failure starts with the register's name:
// "EBX B0B0B0B1 after <after>, found 00000000".
void CheckRegisters(std::string *problem, const Registers &expected, const Registers &found, unsigned mask,
                    const char *after);

// ---- code made at run time: hooks and patches as an add-on lays them ----
// Machine code in fresh executable memory (up to 4 KiB), put together in order.
class Code {
public:
    Code();
    Code &Bytes(const std::vector<uint8_t> &bytes);
    Code &Word(uint32_t value);
    Code &Jump(uint32_t target);         // jmp rel32
    Code &JumpThrough(uint32_t slot);    // jmp [slot]
    Code &Increment(uint32_t counter);   // inc dword [counter]: keeps every register (not the flags)
    uint32_t Finish();                   // flushes the instruction cache; returns the code's address

private:
    uint8_t *start_;
    uint8_t *at_;
};
// A jmp rel32 / call rel32 at `site` to `target`, laid through the site's protection.
void LayJump(uint32_t site, uint32_t target);
void LayCall(uint32_t site, uint32_t target);

// A hook an add-on could lay in a slot: its code, then (goesOn) a jump on to what the slot
// held; `reported` is how the self-check must report it ("" when it must pass).
struct SlotHook {
    std::vector<uint8_t> code;
    bool goesOn;
    const char *reported;
};
// Lays each hook in turn in `slot` in front of what it holds, has `run` call through the
// slot and expects the hook reported as it says (`what` names the hooks); then lays the
// slot back as it was.
void ExpectSlotHooksReported(uint32_t slot, const std::vector<SlotHook> &hooks,
                             const std::function<void(std::string *problem)> &run, const char *what);

// ---- SimEngine.dll: the stand-in of the game's simulation library (sim_engine.h) ----
// Loads it from beside DOW2.exe; nothing loads it before a scenario does.
HMODULE LoadSimEngine();
// Points the five import slots SITE_IMPORT_... at the five functions the simulation calls.
void LaySimEngineImports(HMODULE engine);
// The function (SIM_ENGINE_...) an import slot stands for; fails for any other row.
uint32_t ImportedFunction(HostRow slot);
const char *SimEngineFunctionName(uint32_t function);
// Calls through the import slot as DOW2.exe does: ECX = object, EDX = the EDX sentinel, one
// argument, every other register a sentinel. Checks that ESP, EBX, ESI, EDI and EBP come
// back unchanged, that EAX is SimEngineResult of the slot's function for the argument, and
// that exactly one call reached SimEngine.dll: that function, with this ECX, EDX and
// argument. Whatever the slot leads through first (hooks) must leave all this as it is.
Registers CallImport(HostRow slot, void *object, uint32_t argument, std::string *problem = nullptr);
// Every call into SimEngine.dll so far from sequence `from` on, in order, the number of
// calls to one function and of all. Read them on the thread that calls, or once the calls
// are over.
std::vector<SimEngineCall> SimEngineCalls(uint32_t from = 0);
uint32_t SimEngineCallCount(uint32_t function);
uint32_t SimEngineCallTotal();
// SimEngine.dll's query for a global ability's ticks left (SIM_ENGINE_GLOBAL_TICKS), which
// the host reaches through HOST_IMPORT_GLOBAL_TICKS (global_ticks_query.h lays it): its
// address, and the simulator's function that gives its answers.
uint32_t SimEngineTicksQuery();
void AnswerSimEngineTicks(SimEngineTicksAnswer answer);

// ---- host code that runs: the places the add-on patches, with code around them ----
// What a site holds: the bytes of DOW2.exe 3.19, or bytes of some other build that still run.
enum class HostBytes { Expected, Different };

// The loading screen builder: push ebp; mov ebp, esp; mov eax, 0x00EF6971; sete [byte];
// pop ebp; ret, the mov being SITE_LOADING_SCREEN_BUILDER in the middle of the function: the
// sete after it reads the flags as they were before it. Different: mov eax, 0x00EF6972.
void LayLoadingScreenBuilder(HostBytes bytes = HostBytes::Expected);
// Calls the builder's entry with the sentinels (DF set or clear): EAX must come back as the
// value its mov loads, every other register and the flags unchanged, and its sete must
// store the ZF it was entered with.
Registers RunLoadingScreenBuilder(std::string *problem = nullptr, bool directionFlag = false);

// The button SetProgress routine at SITE_SET_PROGRESS: widget in EAX, the share (a float)
// as its one stack argument, which it removes; it keeps every general register, EAX
// included, stores the share unclamped at kWidgetDrawnSweep in the widget and counts its
// calls at kWidgetSweepDraws, leaving the flags as they were. It starts
// push ecx; movss xmm0, [0x0107DF98] (1.0f there). Different: its ninth byte is 00, so the
// movss reads 0x0007DF98, where the simulator lays 1.0f as well.
constexpr uint32_t kWidgetDrawnSweep = 0x100;  // the widget's drawn sweep, a float (simulator's convention)
constexpr uint32_t kWidgetSweepDraws = 0x104;  // SetProgress calls on the widget, a word (the same)
constexpr size_t kWidgetSize = kWidgetSweepDraws + 4;
void LaySetProgress(HostBytes bytes = HostBytes::Expected);
// Lays the routine afresh with a patch at its start, as an add-on's could be: a jump to code
// that runs the displaced bytes of the row, then `code`, and goes on after them.
void LaySetProgressPatch(const std::vector<uint8_t> &code);
// Calls it with the sentinels (DF set or clear) and EAX = widget: all eight registers and
// the flags must come back as they went in and the widget's drawn sweep must be the share.
Registers RunSetProgress(void *widget, float share, std::string *problem = nullptr, bool directionFlag = false);

// The reasons call. HOST_REASONS(first, second, record), ECX its object, removes its three
// arguments, writes record[0] = the address of the reason codes (uint32_t each) and
// record[1] = their number, and returns HostReasonsResult(number) with DF clear and status
// flags of its own (those of comparing the number with three). SITE_REASONS_CALL holds
// its call (E8 06 2A 00 00), followed by ret. Before the call lie three `push [esp+12]`, as
// the host pushes arguments right before a call: the fragment from there is entered like a
// function of the same three arguments that leaves them to its caller (esp -12 after).
// Different: the call goes to HOST_REASONS + 0x10 (E8 16 2A 00 00), which leads to the
// same function.
constexpr size_t kMaxHostReasons = 70;
inline uint32_t HostReasonsResult(uint32_t count) { return 0x7EA50000u + count; }
void LayReasons(HostBytes bytes = HostBytes::Expected);
void SetHostReasons(const std::vector<uint32_t> &codes);  // none until set
// Calls the fragment with the sentinels (DF set or clear), ECX = ecx, arguments first,
// second, record. Checks that HOST_REASONS ran once and saw exactly those, that the record
// holds the codes' address and number, and that EAX is HostReasonsResult, EBX, ESI, EDI and
// EBP unchanged, esp -12, and the flags those HOST_REASONS returned with.
Registers RunReasonsCall(uint32_t first, uint32_t second, uint32_t *record, uint32_t ecx,
                         std::string *problem = nullptr, bool directionFlag = false);
// What HOST_REASONS was given at its latest call, how often it ran, and where it says its
// codes lie.
struct HostReasonsCall {
    uint32_t ecx, first, second, record;
};
// Where the fragment starts: the three pushes before SITE_REASONS_CALL.
uint32_t ReasonsFragmentEntry();
HostReasonsCall LastHostReasonsCall();
uint32_t HostReasonsCallCount();
const uint32_t *HostReasonCodes();

} // namespace sim
