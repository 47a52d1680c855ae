#!/usr/bin/env python3
"""Checks what a built kestrova.exe asks of Windows against the committed list.

    check_imports.py EXE ALLOWED      check EXE against the list ALLOWED
    check_imports.py --print EXE      write EXE's subsystem version and imports

ALLOWED holds the subsystem version the PE header must carry (the oldest Windows
the loader starts the program on) and every DLL!function the program may import:
each one a function that the oldest Windows has, whichever toolchain builds the
program (their start-up code differs a little). The check fails on another
subsystem version, on any import not in the list, on any DLL other than
KERNEL32.dll, USER32.dll and the C runtime (msvcrt.dll, or the api-ms-win-crt-*
sets of the universal one), and when USER32.dll is missing.

The imports are read from the file itself, by the layout of the PE format, not
from a tool whose output changes between versions.
"""

import struct
import sys

SYSTEM_DLLS = ("kernel32.dll", "user32.dll", "msvcrt.dll")
UNIVERSAL_CRT_PREFIX = "api-ms-win-crt-"


class PeFile:
    """The parts of a PE image this check reads: subsystem version and imports."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a PE program: no MZ header")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE program: no PE signature")
        coff = pe + 4
        section_count = self.u16(coff + 2)
        optional_size = self.u16(coff + 16)
        optional = coff + 20
        magic = self.u16(optional)
        if magic not in (0x10B, 0x20B):
            raise ValueError(f"unknown optional header magic 0x{magic:x}")
        self.pe32_plus = magic == 0x20B
        self.subsystem_version = (self.u16(optional + 48), self.u16(optional + 50))
        directories = optional + (112 if self.pe32_plus else 96)
        directory_count = self.u32(directories - 4)
        self.import_rva = self.u32(directories + 8) if directory_count > 1 else 0
        first_section = optional + optional_size
        self.sections = [
            struct.unpack_from("<IIII", data, first_section + 40 * i + 8)
            for i in range(section_count)
        ]

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, rva):
        """The file offset of a relative virtual address."""
        for virtual_size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_offset + rva - address
        raise ValueError(f"address 0x{rva:x} is in no section")

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        """Every import as DLL!function (DLL!#ordinal for one by ordinal)."""
        found = []
        if not self.import_rva:
            return found
        descriptor = self.offset(self.import_rva)
        thunk_size, ordinal_flag = (8, 1 << 63) if self.pe32_plus else (4, 1 << 31)
        while True:
            lookup, _, _, name, address = struct.unpack_from("<IIIII", self.data, descriptor)
            if not (lookup or name or address):
                return found
            dll = self.string(name)
            thunk = self.offset(lookup or address)
            while True:
                entry = int.from_bytes(self.data[thunk:thunk + thunk_size], "little")
                if not entry:
                    break
                if entry & ordinal_flag:
                    found.append(f"{dll}!#{entry & 0xFFFF}")
                else:
                    found.append(f"{dll}!{self.string(entry + 2)}")
                thunk += thunk_size
            descriptor += 20


def describe(exe):
    """The subsystem version line, then the imports sorted."""
    with open(exe, "rb") as program:
        pe = PeFile(program.read())
    major, minor = pe.subsystem_version
    return [f"subsystem-version {major}.{minor}"] + sorted(pe.imports())


def read_list(path):
    with open(path, encoding="utf-8") as listing:
        return [line.strip() for line in listing if line.strip() and not line.startswith("#")]


def dlls_of(imports):
    """The DLLs that DLL!function entries name, sorted as Windows names them."""
    return sorted({entry.split("!")[0] for entry in imports}, key=str.lower)


def system_dll(dll):
    name = dll.lower()
    return name in SYSTEM_DLLS or name.startswith(UNIVERSAL_CRT_PREFIX)


def problems(actual, allowed):
    """What is wrong with the described program, one line each."""
    found = []
    if actual[0] != allowed[0]:
        found.append(f"subsystem version: {actual[0]!r}, the list says {allowed[0]!r}")
    imports = actual[1:]
    if not imports:
        return found + ["no imports found"]
    dlls = dlls_of(imports)
    found += [f"not a system DLL: {dll}" for dll in dlls if not system_dll(dll)]
    if "user32.dll" not in (dll.lower() for dll in dlls):
        found.append("USER32.dll is not imported")
    permitted = set(allowed[1:])
    found += [f"not in the list: {entry}" for entry in imports if entry not in permitted]
    return found


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0
    if len(argv) == 3 and argv[1] == "--print":
        print("\n".join(describe(argv[2])))
        return 0
    if len(argv) != 3 or argv[1].startswith("-"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    exe, listing = argv[1], argv[2]
    actual = describe(exe)
    found = problems(actual, read_list(listing))
    for problem in found:
        print(f"{exe}: {problem}", file=sys.stderr)
    if found:
        print(f"(the list: {listing}; a function is added there only once the oldest "
              "Windows it names is known to have it)", file=sys.stderr)
        return 1
    print(f"ok: {len(actual) - 1} imports from {' '.join(dlls_of(actual[1:]))}, {actual[0]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
