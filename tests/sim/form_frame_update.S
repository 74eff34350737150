/* The host's two per-frame updates of HUD forms, HOST_MENU_FRAME_UPDATE (shared by the Menu
 * button form and the victory point panel) and HOST_MINIMAP_FRAME_UPDATE jump here. Member
 * functions: the form in ECX, one 32-bit float on the stack, removed by the callee; nothing
 * returned. The work is hud_forms.cpp's (cdecl):
 *   void SimFormFrameBody(uint32_t function, uint32_t form, uint32_t argument)
 * Like any host callee they leave EAX, ECX and EDX as they please. */

    .text
    .globl _SimMenuFrameUpdate, _SimMinimapFrameUpdate
_SimMenuFrameUpdate:
    pushl $0
    jmp 1f
_SimMinimapFrameUpdate:
    pushl $1
1:  pushl 8(%esp)                  /* the argument, above the function and the return */
    pushl %ecx
    pushl 8(%esp)                   /* the function */
    cld
    call _SimFormFrameBody
    addl $16, %esp
    movl $0xE1E1E1E1, %ecx
    movl $0xE2E2E2E2, %edx
    movl $0xE3E3E3E3, %eax
    ret $4
