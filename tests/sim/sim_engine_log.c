/* The call log of the stand-in SimEngine.dll, which the simulator reads through an exported
 * accessor, and the ticks query's answer, which the simulator gives through another. */
#include <windows.h>

#include "sim_engine.h"

static SimEngineLog g_log;
static SimEngineTicksAnswer volatile g_ticksAnswer;

/* Called by the entries in sim_engine_entries.S. */
uint32_t __cdecl SimEngineRecord(uint32_t function, uint32_t ecx, uint32_t edx, uint32_t argument)
{
    /* The game may simulate on another thread than the one that ends a match. */
    uint32_t sequence = (uint32_t)InterlockedIncrement((volatile LONG *)&g_log.calls) - 1;
    InterlockedIncrement((volatile LONG *)&g_log.perFunction[function]);
    SimEngineCall *entry = &g_log.entries[sequence % SIM_ENGINE_LOG_CAPACITY];
    entry->function = function;
    entry->ecx = ecx;
    entry->edx = edx;
    entry->argument = argument;
    entry->sequence = sequence;
    if (function == SIM_ENGINE_GLOBAL_TICKS) {
        SimEngineTicksAnswer answer = g_ticksAnswer;
        return answer ? answer(ecx, argument) : 0;
    }
    return SimEngineResult(function, argument);
}

__declspec(dllexport) const SimEngineLog *SimEngineCallLog(void)
{
    return &g_log;
}

__declspec(dllexport) void SimEngineAnswerTicks(SimEngineTicksAnswer answer)
{
    g_ticksAnswer = answer;
}
