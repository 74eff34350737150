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

.macro KEPT step
    pushl %esp
    pushl %ebp
    pushl %edi
    pushl %esi
    pushl %ebx
    pushl %eax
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
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $PLAN_SIZE, %esp
    movl %ecx, %esi
    movl %esp, %edi
    pushl %ebp
    pushl %edi
    pushl 8(%ebp)                   /* the argument */
    pushl %edx
    pushl %esi
    call _SimAbilityUpdateBegin     /* the widget's bytes, the reason codes and the plan */
    addl $20, %esp
    movl $MARK, %ebx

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
    leal -SAVED(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret $4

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
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, hud_stack
    movl 24(%esp), %eax
    movl %eax, hud_file
    pushl 28(%esp)
    movl 24(%esp), %eax             /* the slot, read right before the call */
    movl (%eax), %eax
    movl %eax, hud_target
    movl hud_file, %eax
    movl 4(%eax), %ebx
    movl 8(%eax), %ecx
    movl 12(%eax), %edx
    movl 16(%eax), %esi
    movl 20(%eax), %edi
    movl 24(%eax), %ebp
    movl 0(%eax), %eax
    call *hud_target

    movl %eax, hud_after
    movl %ebx, hud_after+4
    movl %ecx, hud_after+8
    movl %edx, hud_after+12
    movl %esi, hud_after+16
    movl %edi, hud_after+20
    movl %ebp, hud_after+24
    movl %esp, hud_after+28
    movl hud_stack, %esp
    cld
    movl $hud_after, %esi
    movl hud_file, %edi
    movl $7, %ecx
    rep movsl
    movl hud_after+28, %eax
    subl hud_stack, %eax
    movl %eax, (%edi)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
