/* Calls host code with a chosen register file and records the register file it leaves.
 *
 * void SimRegisterCall(const uint32_t *targetPlace, uint32_t registers[9],
 *                      const uint32_t *arguments, uint32_t count)   (cdecl)
 *
 * registers: EAX EBX ECX EDX ESI EDI EBP ESP EFLAGS. In: the values to call with (ESP
 * unused). Out: the values after the return; ESP as its distance from the stack pointer
 * before the arguments were pushed, so 0 when the callee removed them. arguments[0] is pushed last
 * and so lies at [esp+4] on entry. The target is read from *targetPlace just before the
 * call, as the host's `call [slot]` reads an import slot.
 *
 * Every general register belongs to the callee during the call, so the harness keeps
 * what it needs afterwards in static memory: one call at a time. */

    .include "harness_macros.inc"

    .bss
    .balign 4
harness_stack:  .space 4        /* ESP before the arguments: also the way back to our frame */
call_target:    .space 4
register_file:  .space 4
after:          .space 36

    .text
    .globl _SimRegisterCall
_SimRegisterCall:
    HARNESS_ENTER harness_stack
    movl 20(%esp), %eax
    movl (%eax), %eax
    movl %eax, call_target
    movl 24(%esp), %eax
    movl %eax, register_file
    movl 28(%esp), %esi
    movl 32(%esp), %ecx
1:  jecxz 2f
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jmp 1b
2:  HARNESS_CALL register_file, call_target, harness_stack, after, 1
