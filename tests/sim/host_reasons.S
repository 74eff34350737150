/* The host's reasons function, which HOST_REASONS jumps to: three stack arguments that it
 * removes itself, ECX as a member function's object. In assembly so that the ECX it
 * records is the one the caller left, and so that the flags it returns are its own, recorded
 * in SimHostReasonsFlags; the work is SimHostReasonsBody (C++, cdecl):
 *   uint32_t SimHostReasonsBody(uint32_t ecx, uint32_t first, uint32_t second, uint32_t *record) */

    .text
    .globl _SimHostReasons
_SimHostReasons:
    pushl 12(%esp)              /* each push moves the next argument to 12(%esp): third, second, first */
    pushl 12(%esp)
    pushl 12(%esp)
    pushl %ecx
    cld                         /* for the C body, whatever the caller left */
    call _SimHostReasonsBody
    leal 16(%esp), %esp
    /* Flags of its own that its callers could read: by the number of codes (the result's
     * low bits), below, at or above three. */
    cmpl $0x7EA50003, %eax
    pushfl
    popl _SimHostReasonsFlags
    ret $12
