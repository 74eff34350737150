/* Calls host code with a chosen register file and records the register file it leaves.
 *
 * void SimRegisterCall(const uint32_t *targetPlace, uint32_t registers[8],
 *                      const uint32_t *arguments, uint32_t count)   (cdecl)
 *
 * registers: EAX EBX ECX EDX ESI EDI EBP ESP. In: the values to call with (ESP unused).
 * Out: the values after the return; ESP as its distance from the stack pointer before the
 * arguments were pushed, so 0 when the callee removed them. arguments[0] is pushed last
 * and so lies at [esp+4] on entry. The target is read from *targetPlace just before the
 * call, as the host's `call [slot]` reads an import slot.
 *
 * Every general register belongs to the callee during the call, so the harness keeps
 * what it needs afterwards in static memory: one call at a time. */

    .bss
    .balign 4
harness_stack:  .space 4        /* ESP before the arguments: also the way back to our frame */
call_target:    .space 4
register_file:  .space 4
after:          .space 32

    .text
    .globl _SimRegisterCall
_SimRegisterCall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, harness_stack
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
2:  movl register_file, %eax
    movl 4(%eax), %ebx
    movl 8(%eax), %ecx
    movl 12(%eax), %edx
    movl 16(%eax), %esi
    movl 20(%eax), %edi
    movl 24(%eax), %ebp
    movl 0(%eax), %eax
    call *call_target

    movl %eax, after
    movl %ebx, after+4
    movl %ecx, after+8
    movl %edx, after+12
    movl %esi, after+16
    movl %edi, after+20
    movl %ebp, after+24
    movl %esp, after+28
    movl harness_stack, %esp
    cld                         /* the copy below and our C caller need it clear */
    movl $after, %esi
    movl register_file, %edi
    movl $7, %ecx
    rep movsl
    movl after+28, %eax
    subl harness_stack, %eax
    movl %eax, (%edi)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
