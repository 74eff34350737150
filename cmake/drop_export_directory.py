#!/usr/bin/env python3
"""Clears the export directory entry of a PE32 file whose .edata section was removed.

GNU ld gives every DLL an export directory, even one that exports nothing; the
add-on has none, so after objcopy has dropped .edata this clears the entry that
still points at it."""
import struct
import sys

path = sys.argv[1]
with open(path, "r+b") as f:
    data = bytearray(f.read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{path}: not a PE file")
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x10B:
        sys.exit(f"{path}: not PE32")
    directory = optional + 96  # DataDirectory[0], the export directory
    struct.pack_into("<II", data, directory, 0, 0)
    f.seek(0)
    f.write(data)
