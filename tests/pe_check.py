#!/usr/bin/env python3
"""Checks the built Quellin.dll as a player receives it: a PE32 DLL for i386 with no
export directory, importing only Windows system DLLs, carrying a version resource with
the version given as the second argument."""
import struct
import sys

import version_resource

ALLOWED_IMPORTS = {"kernel32.dll", "msvcrt.dll", "psapi.dll"}

path, wanted_version = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


pe = struct.unpack_from("<I", data, 0x3C)[0]
check(data[:2] == b"MZ" and data[pe:pe + 4] == b"PE\0\0", "a PE file")
machine, sections, _, _, _, optional_size, characteristics = struct.unpack_from("<HHIIIHH", data, pe + 4)
check(machine == 0x14C, f"machine i386 (0x14C), found {machine:#x}")
check(characteristics & 0x2000, "the DLL flag in the file header")
optional = pe + 24
check(struct.unpack_from("<H", data, optional)[0] == 0x10B, "PE32 (optional header magic 0x10B)")
directories = optional + 96
export_rva, export_size = struct.unpack_from("<II", data, directories)
import_rva, _ = struct.unpack_from("<II", data, directories + 8)
check(export_rva == 0 and export_size == 0, f"no export directory, found rva {export_rva:#x} size {export_size}")

section_table = optional + optional_size
spans = []
for i in range(sections):
    name, vsize, va, raw_size, raw_ptr = struct.unpack_from("<8sIIII", data, section_table + 40 * i)
    name = name.rstrip(b"\0").decode()
    check(name != ".edata", "no .edata section")
    spans.append((va, max(vsize, raw_size), raw_ptr))


def offset(rva):
    return version_resource.file_offset(spans, rva)


imports = []
at = offset(import_rva)
while True:
    name_rva = struct.unpack_from("<I", data, at + 12)[0]
    if name_rva == 0:
        break
    start = offset(name_rva)
    imports.append(data[start:data.index(b"\0", start)].decode())
    at += 20
check(imports, "an import table")
for name in imports:
    check(name.lower() in ALLOWED_IMPORTS, f"only system DLLs imported, found {name}")

version = version_resource.read(data)
check(version is not None, "a version resource with a fixed file version")
if version is not None:
    (file_ms, file_ls, product_ms, product_ls), strings = version
    numbers = [int(part) for part in wanted_version.split(".")] + [0, 0, 0]
    wanted_ms, wanted_ls = numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]
    check((file_ms, file_ls) == (wanted_ms, wanted_ls), f"file version {wanted_version}, found {file_ms:#x} {file_ls:#x}")
    check((product_ms, product_ls) == (wanted_ms, wanted_ls), f"product version {wanted_version}")
    for key, value in (("ProductName", "Quellin"), ("FileVersion", wanted_version), ("ProductVersion", wanted_version),
                       ("FileDescription", "Quellin: "), ("OriginalFilename", "Quellin.dll")):
        check(strings.get(key, "").startswith(value), f"{key} {value!r} in the version resource")

print(f"{path}: imports {', '.join(imports)}")
if failures:
    for failure in failures:
        print(f"FAILED: expected {failure}")
    sys.exit(1)
print(f"passed: PE32 i386 DLL, no export directory, system imports only, version {wanted_version}")
