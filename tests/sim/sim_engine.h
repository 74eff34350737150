/* The stand-in SimEngine.dll as both sides see it: its functions, the value each returns and
 * the log of every call. Shared by the DLL (C and assembly) and the simulator. */
#pragma once

#define SIM_ENGINE_SIMULATE 0
#define SIM_ENGINE_SIMULATE_PRE 1
#define SIM_ENGINE_MATCH_END 2
#define SIM_ENGINE_SET_GAME_OVER 3
#define SIM_ENGINE_END_SCRIPT 4
#define SIM_ENGINE_GLOBAL_TICKS 5 /* the query for a global ability's ticks left */
#define SIM_ENGINE_FUNCTIONS 6

#ifndef __ASSEMBLER__
#include <stdint.h>

/* The log keeps the latest this many calls; every call is counted. */
#define SIM_ENGINE_LOG_CAPACITY 65536

/* EAX of a call of the five the simulation makes: its argument XOR a key of the function,
 * so the caller sees both which function answered and that it got the argument it was given. */
static inline uint32_t SimEngineResult(uint32_t function, uint32_t argument)
{
    return argument ^ (0x5E000000u | (function + 1) * 0x111111u);
}

/* The ticks query's answer, from the simulator, which owns the abilities: the address of a
 * result record for the handle (ECX) and argument, or 0. Until one is given the query answers 0. */
typedef uint32_t(__cdecl *SimEngineTicksAnswer)(uint32_t handle, uint32_t argument);

typedef struct {
    uint32_t function; /* SIM_ENGINE_... */
    uint32_t ecx;      /* the object */
    uint32_t edx;
    uint32_t argument; /* the stack argument */
    uint32_t sequence; /* place among all calls into the DLL, from 0 */
} SimEngineCall;

typedef struct {
    volatile uint32_t calls; /* every call so far; entries[i % capacity] is the latest call of sequence i */
    volatile uint32_t perFunction[SIM_ENGINE_FUNCTIONS];
    SimEngineCall entries[SIM_ENGINE_LOG_CAPACITY];
} SimEngineLog;

#endif
