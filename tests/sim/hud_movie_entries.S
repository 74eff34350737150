/* The HUD movie's virtual-table entries. The host's movie operations are MSVC member
 * functions: the movie in ECX, the arguments on the stack, removed by the callee. Each entry
 * hands the work to hud_movie.cpp (cdecl, which keeps EBX, ESI, EDI and EBP) together with
 * the caller's flags, so that a caller leaving the direction flag set is caught:
 *   uint32_t SimMovieSetPathValueBody(uint32_t flags, uint32_t movie, path, value, mode)
 *   uint32_t SimMovieCallFunctionBody(uint32_t flags, uint32_t movie, name, result, args, count)
 *   void SimMovieWrongSlotBody(uint32_t slot, uint32_t movie)   (never returns) */

    .text

_SimMovieSetPathValue:
    pushl 12(%esp)              /* each push moves the next argument to 12(%esp): mode, value, path */
    pushl 12(%esp)
    pushl 12(%esp)
    pushl %ecx
    pushfl
    cld
    call _SimMovieSetPathValueBody
    addl $20, %esp
    ret $12

_SimMovieCallFunction:
    pushl 16(%esp)              /* count, args, result, name */
    pushl 16(%esp)
    pushl 16(%esp)
    pushl 16(%esp)
    pushl %ecx
    pushfl
    cld
    call _SimMovieCallFunctionBody
    addl $24, %esp
    ret $16

.macro WRONG_SLOT number
_SimMovieWrongSlot\number:
    pushl %ecx
    pushl $\number
    cld
    call _SimMovieWrongSlotBody
.endm

    WRONG_SLOT 0
    WRONG_SLOT 1
    WRONG_SLOT 2
    WRONG_SLOT 3
    WRONG_SLOT 4
    WRONG_SLOT 5
    WRONG_SLOT 6
    WRONG_SLOT 7
    WRONG_SLOT 8
    WRONG_SLOT 9
    WRONG_SLOT 10
    WRONG_SLOT 12
    WRONG_SLOT 13
    WRONG_SLOT 14
    WRONG_SLOT 15
    WRONG_SLOT 16
    WRONG_SLOT 17

/* The 19 entries, which the simulator copies into the host's read-only data. */
    .section .rdata,"dr"
    .balign 4
    .globl _SimMovieSlotEntries
_SimMovieSlotEntries:
    .long _SimMovieWrongSlot0, _SimMovieWrongSlot1, _SimMovieWrongSlot2, _SimMovieWrongSlot3
    .long _SimMovieWrongSlot4, _SimMovieWrongSlot5, _SimMovieWrongSlot6, _SimMovieWrongSlot7
    .long _SimMovieWrongSlot8, _SimMovieWrongSlot9, _SimMovieWrongSlot10, _SimMovieSetPathValue
    .long _SimMovieWrongSlot12, _SimMovieWrongSlot13, _SimMovieWrongSlot14, _SimMovieWrongSlot15
    .long _SimMovieWrongSlot16, _SimMovieWrongSlot17, _SimMovieCallFunction
