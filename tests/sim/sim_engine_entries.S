/* The functions of the stand-in SimEngine.dll. The game calls them as member functions:
 * object in ECX, a value in EDX, one stack argument the callee removes. They are written
 * here rather than in C so that what they log is ECX and EDX exactly as the caller left
 * them; the log and the result come from SimEngineRecord (C, cdecl), which keeps EBX, ESI,
 * EDI and EBP as the game expects of any callee. */
#include "sim_engine.h"

    .text

/* EAX = the function's number; the stack as the caller left it. */
record_and_return:
    pushl 4(%esp)               /* the argument, above the return address */
    pushl %edx
    pushl %ecx
    pushl %eax
    call _SimEngineRecord
    addl $16, %esp
    ret $4

.macro ENTRY name, number
    .globl _\name
_\name:
    movl $\number, %eax
    jmp record_and_return
    .section .drectve
    .ascii " -export:\name"
    .text
.endm

    ENTRY Simulate, SIM_ENGINE_SIMULATE
    ENTRY SimulatePre, SIM_ENGINE_SIMULATE_PRE
    ENTRY MatchEnd, SIM_ENGINE_MATCH_END
    ENTRY SetGameOver, SIM_ENGINE_SET_GAME_OVER
    ENTRY EndScript, SIM_ENGINE_END_SCRIPT
    ENTRY GlobalTicksLeft, SIM_ENGINE_GLOBAL_TICKS
