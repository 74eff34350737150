// The stand-in SimEngine.dll from the simulator's side: loading it, its import slots, calls
// through them as DOW2.exe makes them, and its call log.
#include "sim.h"

namespace sim {

namespace {

// Ties a host import slot to the function number the DLL logs and to the export whose address goes
// into the slot. The number doubles as the row's index in kImports, so the rows must stay in
// number order for SimEngineFunctionName to name them correctly.
struct Import {
    HostRow slot;
    uint32_t function;
    const char *name;  // the export
};

// The five the simulation calls, in the order of the function numbers.
const Import kImports[SIM_ENGINE_GLOBAL_TICKS] = {
    {SITE_IMPORT_SIMULATE, SIM_ENGINE_SIMULATE, "Simulate"},
    {SITE_IMPORT_SIMULATE_PRE, SIM_ENGINE_SIMULATE_PRE, "SimulatePre"},
    {SITE_IMPORT_MATCH_END, SIM_ENGINE_MATCH_END, "MatchEnd"},
    {SITE_IMPORT_SET_GAME_OVER, SIM_ENGINE_SET_GAME_OVER, "SetGameOver"},
    {SITE_IMPORT_END_SCRIPT, SIM_ENGINE_END_SCRIPT, "EndScript"},
};

const char kTicksQueryName[] = "GlobalTicksLeft";

// Finds the module but does not load it, so LoadSimEngine has to run before anything that comes
// through here.
FARPROC EngineExport(const char *name)
{
    HMODULE engine = GetModuleHandleW(L"SimEngine.dll");
    Expect(engine != nullptr, "SimEngine.dll loaded (sim::LoadSimEngine) before %s is used", name);
    FARPROC function = GetProcAddress(engine, name);
    Expect(function != nullptr, "SimEngine.dll to export %s", name);
    return function;
}

// Refers to the DLL's own live log, not a copy, so its counts move on with each call.
const SimEngineLog &EngineLog()
{
    auto callLog = reinterpret_cast<const SimEngineLog *(*)()>(reinterpret_cast<void *>(EngineExport("SimEngineCallLog")));
    return *callLog();
}

} // namespace

HMODULE LoadSimEngine()
{
    HMODULE engine = LoadLibraryA("SimEngine.dll");
    if (!engine)
        Fail("LoadLibrary of SimEngine.dll beside DOW2.exe failed (%lu)", GetLastError());
    return engine;
}

// Does by hand what the Windows loader does for an import table: each slot receives the address of
// its export, so that a call through the slot lands in the DLL.
void LaySimEngineImports(HMODULE engine)
{
    for (const Import &import : kImports) {
        FARPROC function = GetProcAddress(engine, import.name);
        Expect(function != nullptr, "SimEngine.dll to export %s", import.name);
        LayWord(Address(import.slot), reinterpret_cast<uint32_t>(function));
    }
}

uint32_t ImportedFunction(HostRow slot)
{
    for (const Import &import : kImports)
        if (import.slot == slot)
            return import.function;
    Fail("%s is no import slot of SimEngine.dll", HostProfileEntry(slot).name);
}

const char *SimEngineFunctionName(uint32_t function)
{
    // The ticks query has no row in kImports, whose last index is 4, so it must be caught before
    // the lookup.
    if (function == SIM_ENGINE_GLOBAL_TICKS)
        return kTicksQueryName;
    return function < SIM_ENGINE_GLOBAL_TICKS ? kImports[function].name : "(no SimEngine function)";
}

uint32_t SimEngineTicksQuery()
{
    return reinterpret_cast<uint32_t>(EngineExport(kTicksQueryName));
}

// Replaces any earlier answer; a null one makes the query return 0 again.
void AnswerSimEngineTicks(SimEngineTicksAnswer answer)
{
    auto give = reinterpret_cast<void (*)(SimEngineTicksAnswer)>(reinterpret_cast<void *>(EngineExport("SimEngineAnswerTicks")));
    give(answer);
}

Registers CallImport(HostRow slot, void *object, uint32_t argument, std::string *problem)
{
    uint32_t function = ImportedFunction(slot);
    const char *name = SimEngineFunctionName(function);
    const SimEngineLog &log = EngineLog();
    // The count so far is also the sequence number the next call will get.
    uint32_t before = log.calls;

    // EDX keeps its sentinel value, which the log entry is later compared with; only ECX is
    // replaced.
    Registers in = SentinelRegisters();
    in.ecx = reinterpret_cast<uint32_t>(object);
    Registers out = CallThroughSlot(Address(slot), in, {argument});

    std::string after = std::string("the call through ") + HostProfileEntry(slot).name;
    CheckRegisters(problem, in, out, kKeptByCallee, after.c_str());
    // For example, SimulatePre (function 1) given 5 must return 5E222222 XOR 5, which is 5E222227.
    Check(problem, out.eax == SimEngineResult(function, argument), "EAX %08X from %s(%08X), found %08X",
          SimEngineResult(function, argument), name, argument, out.eax);
    // Unsigned subtraction stays right even if the counter wraps. A call from another thread in
    // the meantime would be counted too.
    uint32_t calls = log.calls - before;
    Check(problem, calls == 1, "one call into SimEngine.dll through %s, found %u", HostProfileEntry(slot).name,
          calls);
    // With no call the entry would be stale, and with several it might belong to another call, so
    // it is read only for exactly one.
    if (calls == 1) {
        const SimEngineCall &call = log.entries[before % SIM_ENGINE_LOG_CAPACITY];
        Check(problem, call.function == function, "the call through %s to reach %s, it reached %s",
              HostProfileEntry(slot).name, name, SimEngineFunctionName(call.function));
        Check(problem, call.ecx == in.ecx, "ECX %08X seen by %s, found %08X", in.ecx, name, call.ecx);
        Check(problem, call.edx == in.edx, "EDX %08X seen by %s, found %08X", in.edx, name, call.edx);
        Check(problem, call.argument == argument, "argument %08X seen by %s, found %08X", argument, name,
              call.argument);
    }
    return out;
}

// Returns the logged calls from the given sequence on, oldest first. Entries already overwritten
// are skipped: after 65540 calls, asking from 0 starts at 4. A start at or past the count gives an
// empty list.
std::vector<SimEngineCall> SimEngineCalls(uint32_t from)
{
    const SimEngineLog &log = EngineLog();
    uint32_t calls = log.calls;
    uint32_t oldest = calls > SIM_ENGINE_LOG_CAPACITY ? calls - SIM_ENGINE_LOG_CAPACITY : 0;
    std::vector<SimEngineCall> kept;
    for (uint32_t sequence = from > oldest ? from : oldest; sequence < calls; ++sequence)
        kept.push_back(log.entries[sequence % SIM_ENGINE_LOG_CAPACITY]);
    return kept;
}

// A total taken before a step can be passed to SimEngineCalls afterwards to get just the calls
// made since.
uint32_t SimEngineCallTotal()
{
    return EngineLog().calls;
}

uint32_t SimEngineCallCount(uint32_t function)
{
    // The ticks query is accepted here, as perFunction counts it too.
    Expect(function < SIM_ENGINE_FUNCTIONS, "a SimEngine function number, given %u", function);
    return EngineLog().perFunction[function];
}

} // namespace sim
