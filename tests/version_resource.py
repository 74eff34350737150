"""The version resource of a 32-bit Windows program or DLL, read from its file: the fixed
file and product versions and the texts of its string table."""
import struct

STRING_KEYS = ("ProductName", "FileDescription", "FileVersion", "ProductVersion", "OriginalFilename")


def _sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    table = optional + optional_size
    spans = []
    for i in range(sections):
        _, vsize, va, raw_size, raw_ptr = struct.unpack_from("<8sIIII", data, table + 40 * i)
        spans.append((va, max(vsize, raw_size), raw_ptr))
    resource_rva = struct.unpack_from("<I", data, optional + 96 + 16)[0]
    return spans, resource_rva


def file_offset(spans, rva):
    for va, size, raw in spans:
        if va <= rva < va + size:
            return raw + rva - va
    raise ValueError(f"rva {rva:#x} in no section")


def _entry(data, directory, wanted=None):
    """The offset of the entry with id `wanted` (or the first one) of a resource directory."""
    named, ids = struct.unpack_from("<HH", data, directory + 12)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
        if wanted is None or name == wanted:
            return target & 0x7FFFFFFF
    return None


def read(data):
    """(file_ms, file_ls, product_ms, product_ls) and {key: text}, or None without a resource."""
    spans, resource_rva = _sections(data)
    if not resource_rva:
        return None
    root = file_offset(spans, resource_rva)
    found = _entry(data, root, 16)  # RT_VERSION
    if found is None:
        return None
    names = _entry(data, root + found)
    languages = _entry(data, root + names)
    data_rva, data_size = struct.unpack_from("<II", data, root + languages)
    info = data[file_offset(spans, data_rva):file_offset(spans, data_rva) + data_size]
    fixed_at = info.find(struct.pack("<I", 0xFEEF04BD))
    if fixed_at < 0:
        return None
    fixed = struct.unpack_from("<IIII", info, fixed_at + 8)
    text = info.decode("utf-16-le", "replace")
    strings = {}
    for key in STRING_KEYS:
        if f"{key}\0" in text:
            strings[key] = text.split(f"{key}\0", 1)[1].lstrip("\0").split("\0", 1)[0]
    return fixed, strings
