/* The host's ability button update, which HOST_ABILITY_BUTTON_UPDATE jumps to, and the HUD's
 * call of it through SITE_ABILITY_BUTTON_UPDATE.
 *
 * The update is a member function: the control in ECX, a value in EDX, one stack argument
 * that it removes. Its decisions come from hud_buttons.cpp (cdecl):
 *   void SimAbilityUpdateBegin(control, edx, argument, UpdatePlan *plan, frame)
 *   void SimAbilityUpdateKept(step, eax, ebx, esi, edi, ebp, esp)
 *   void SimAbilityUpdateEnd(UpdatePlan *plan)
 * Between them it makes the host's own calls: the reasons call through the host's fragment
 * (three pushes, then the call at SITE_REASONS_CALL) and SetProgress with EAX = the widget.
 * After each it has the registers it keeps checked, then goes on with the values it knows,
 * so that a disturbed register is reported rather than followed. */

#define PLAN_RECORD 0
#define PLAN_FIRST 8
#define PLAN_SECOND 12
#define PLAN_WIDGET 16
#define PLAN_SHARE 20
#define PLAN_DRAW 24
#define PLAN_SIZE 32
#define SAVED 12                    /* EBX, ESI, EDI below the frame pointer */
#define MARK 0x0B5E55ED              /* what EBX holds across the calls */

    .include "harness_macros.inc"

.macro KEPT step
    PUSH_KEPT
    pushl $\step
    call _SimAbilityUpdateKept
    movl _SimUpdateFrame, %ebp
    leal -(SAVED + PLAN_SIZE)(%ebp), %esp
    movl %esp, %edi
    movl _SimUpdateControl, %esi
    movl $MARK, %ebx
.endm

    .text
    .globl _SimAbilityButtonUpdate
_SimAbilityButtonUpdate:
    UPDATE_BEGIN _SimAbilityUpdateBegin, PLAN_SIZE, MARK  /* the widget's bytes, the reason codes and the plan */

    leal PLAN_RECORD(%edi), %eax
    pushl %eax                      /* the record, then the second and first arguments */
    pushl PLAN_SECOND(%edi)
    pushl PLAN_FIRST(%edi)
    movl %esi, %ecx
    call *_SimReasonsFragment       /* the fragment leaves its three arguments to us */
    addl $12, %esp
    KEPT 0

    cmpl $0, PLAN_DRAW(%edi)
    je 1f
    pushl PLAN_SHARE(%edi)
    movl PLAN_WIDGET(%edi), %eax
    call *_SimSetProgressRoutine    /* removes the share */
    KEPT 1

1:  pushl %edi
    call _SimAbilityUpdateEnd
    UPDATE_RETURN

/* void SimHudCall(const uint32_t *slot, uint32_t registers[8], uint32_t argument)
 * (cdecl): call [slot] with EAX..EBP of `registers` and one stack argument; the registers
 * after come back in `registers`, ESP as its distance from the stack pointer before the
 * argument was pushed (0 when the callee removed it). The HUD's own copy of the register
 * harness (register_harness.S), so that the HUD thread calls while the simulation thread
 * uses the other: each keeps what it needs in its own static memory, one call at a time. */
    .bss
    .balign 4
hud_stack:  .space 4
hud_target: .space 4
hud_file:   .space 4
hud_after:  .space 32

    .text
    .globl _SimHudCall
_SimHudCall:
    HARNESS_ENTER hud_stack
    movl 24(%esp), %eax
    movl %eax, hud_file
    pushl 28(%esp)
    movl 24(%esp), %eax             /* the slot, read right before the call */
    movl (%eax), %eax
    movl %eax, hud_target
    HARNESS_CALL hud_file, hud_target, hud_stack, hud_after
