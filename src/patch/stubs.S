/* Entry points that patched host code jumps or calls into. Each is entered with the host's
 * registers and stack exactly as they were at the patched place, keeps all eight general
 * registers for the host, and goes on where the host's own code would have gone. The C
 * handlers they call follow the C calling convention; the direction flag is cleared for
 * them. The stubs of code sites also give the host back its flags exactly: the loading
 * screen site lies inside a host function, whose code after it may read flags set before
 * it, and at the other two the host's code sees the flags it would have seen unpatched. */

    .text

/* Import hooks: the host calls a SimEngine.dll member function through its import slot,
 * object in ECX. The hook does its work and jumps on into whatever the slot held before,
 * so the host's arguments, registers and result pass through whatever their number. */
.macro IMPORT_HOOK name, handler, previous, passObject
    .globl _\name
_\name:
    pushal
    cld
    .if \passObject
    pushl %ecx
    call _\handler
    addl $4, %esp
    .else
    call _\handler
    .endif
    popal
    jmp *_\previous
.endm

    IMPORT_HOOK OnSimulate, HandleSimulate, g_simulatePrevious, 1
    IMPORT_HOOK OnSimulatePre, HandleSimulatePre, g_simulatePrePrevious, 1
    IMPORT_HOOK OnMatchEnd, HandleMatchEnd, g_matchEndPrevious, 0
    IMPORT_HOOK OnSetGameOver, HandleSetGameOver, g_setGameOverPrevious, 0
    IMPORT_HOOK OnEndScript, HandleEndScript, g_endScriptPrevious, 0

/* Jumped to from the start of the host's button SetProgress routine: the widget in EAX,
 * the share (a float) as the routine's only stack argument, above the return address. */
    .globl _SetProgressStub
_SetProgressStub:
    pushfl
    pushal
    cld
    pushl 40(%esp)              /* the share: 32 bytes of registers, the flags and the return address above it */
    pushl %eax                  /* the widget */
    call _ObserveSetProgress
    addl $8, %esp
    popal
    popfl
    jmp *_g_setProgressTrampoline

/* Jumped to from inside the loading screen builder. */
    .globl _LoadingScreenStub
_LoadingScreenStub:
    pushfl
    pushal
    cld
    call _OnLoadingScreen
    popal
    popfl
    jmp *_g_loadingScreenTrampoline

/* Called instead of the host's reasons function, with its three stack arguments. The host's
 * function runs first, with the same arguments and ECX; its result stays in EAX and its
 * flags stay as it left them. */
    .globl _ReasonsStub
_ReasonsStub:
    pushl 12(%esp)              /* each push moves the next argument to 12(%esp): third, second, first */
    pushl 12(%esp)
    pushl 12(%esp)
    call *_g_hostReasons        /* removes the three copies */
    pushfl
    pushal
    cld
    pushl 48(%esp)              /* the third argument: 32 bytes of registers, the flags, return address, two arguments */
    call _ObserveReasons
    addl $4, %esp
    popal
    popfl
    ret $12

/* The hooked button updates: member functions of the host, the control in ECX, a second
 * value in EDX, one stack argument removed by the callee. The C handler gets all three and
 * calls the host's own update with them; its result is the host's. */
    .globl _OnAbilityButtonUpdate
_OnAbilityButtonUpdate:
    cld
    pushl 4(%esp)
    pushl %edx
    pushl %ecx
    call _AbilityButtonUpdate
    addl $12, %esp
    ret $4

    .globl _OnGlobalButtonUpdate
_OnGlobalButtonUpdate:
    cld
    pushl 4(%esp)
    pushl %edx
    pushl %ecx
    call _GlobalButtonUpdate
    addl $12, %esp
    ret $4

/* CallHostMember(target, ecx, edx, argument): a host member function with one stack
 * argument that it removes itself; returns its EAX. */
    .globl _CallHostMember
_CallHostMember:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %ecx
    movl 16(%ebp), %edx
    pushl 20(%ebp)
    call *8(%ebp)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

/* CallSetProgress(routine, widget, share): the host's SetProgress convention, the widget in
 * EAX and the share as the one stack argument, removed by the routine. */
    .globl _CallSetProgress
_CallSetProgress:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %eax
    pushl 16(%ebp)
    call *8(%ebp)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
