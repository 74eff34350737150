/* The host's global ability button update, which the code at HOST_GLOBAL_BUTTON_UPDATE
 * jumps to.
 *
 * A member function: the control in ECX, a value in EDX, one stack argument (the argument
 * record) that it removes. Its decisions come from hud_global_buttons.cpp (cdecl):
 *   void SimGlobalUpdateBegin(control, edx, argument, GlobalPlan *plan, frame)
 *   void SimGlobalUpdateKept(eax, ebx, esi, edi, ebp, esp)
 *   void SimGlobalUpdateEnd()
 * Between them it draws the sweep with SetProgress, EAX = the widget, when the button holds
 * a global ability; unlike the ability button update it makes no reasons call. After
 * SetProgress it has the registers it keeps checked, then goes on with the values it knows,
 * so that a disturbed register is reported rather than followed. */

#define PLAN_WIDGET 0
#define PLAN_SHARE 4
#define PLAN_DRAW 8
#define PLAN_SIZE 16
#define MARK 0x0610BA15             /* what EBX holds across the call */

    .include "harness_macros.inc"

    .text
    .globl _SimGlobalButtonUpdate
_SimGlobalButtonUpdate:
    UPDATE_BEGIN _SimGlobalUpdateBegin, PLAN_SIZE, MARK  /* the argument record; the widget's bytes and the plan */

    cmpl $0, PLAN_DRAW(%edi)
    je 1f
    pushl PLAN_SHARE(%edi)
    movl PLAN_WIDGET(%edi), %eax
    call *_SimSetProgressRoutine    /* removes the share */
    PUSH_KEPT
    call _SimGlobalUpdateKept
    movl _SimGlobalUpdateFrame, %ebp

1:  call _SimGlobalUpdateEnd
    UPDATE_RETURN
