/* The host's reasons function, which HOST_REASONS jumps to: three stack arguments that it
 * removes itself, ECX as a member function's object. In assembly so that the ECX it
 * records is the one the caller left; the work is SimHostReasonsBody (C++, cdecl):
 *   uint32_t SimHostReasonsBody(uint32_t ecx, uint32_t first, uint32_t second, uint32_t *record) */

    .text
    .globl _SimHostReasons
_SimHostReasons:
    pushl 12(%esp)              /* each push moves the next argument to 12(%esp): third, second, first */
    pushl 12(%esp)
    pushl 12(%esp)
    pushl %ecx
    call _SimHostReasonsBody
    addl $16, %esp
    ret $12
