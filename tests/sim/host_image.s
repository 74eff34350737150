# The host's address space from 0x40A000 to 0x134A000: code, read-only data and data of
# DOW2.exe 3.19 at their own addresses. Uninitialised, so the file stays small.
    .section .host,"bwx"
    .globl _HostImageStart
_HostImageStart:
    .space 0xF40000
