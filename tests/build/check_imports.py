#!/usr/bin/env python3
"""Checks what a built kestrova.exe asks of Windows against the committed list.

    check_imports.py EXE ALLOWED      check EXE against the list ALLOWED
    check_imports.py --print EXE      write EXE's subsystem version and imports

ALLOWED holds the subsystem version the PE header must carry (the oldest Windows
the loader starts the program on) and every DLL!function the program may import:
each one a function that the oldest Windows has, whichever toolchain builds the
program (their start-up code differs a little). The check fails on another
subsystem version, on any import not in the list, on any DLL other than
KERNEL32.dll, USER32.dll and msvcrt.dll (the api-ms-win-crt-* sets of the
universal C runtime among them: no Windows before 10 has them), and when
USER32.dll is missing.

Delay-loaded imports count as imports, checked against the same list: the
program calls them all the same, only later. They are read from the delay-load
directory and, as GNU ld (2.40) leaves that directory empty, from the
delay-load descriptors found by their import address tables, which it puts
beside the ordinary ones. --print marks them "(delay-loaded)".

The imports are read from the file itself, by the layout of the PE format, not
from a tool whose output changes between versions.
"""

import argparse
import os
import struct
import sys

SYSTEM_DLLS = ("kernel32.dll", "user32.dll", "msvcrt.dll")
IMPORT_DIRECTORY = 1
IMPORT_ADDRESS_TABLE_DIRECTORY = 12
DELAY_IMPORT_DIRECTORY = 13
# ImgDelayDescr: grAttrs, then the DLL's name, its module handle, its import
# address table, its import name table, two tables this check does not read,
# and a time stamp. With bit 0 of grAttrs set the addresses are relative (RVAs);
# clear, as the linkers before Visual C++ 7.0 wrote it, they are virtual
# addresses (VAs), the name table's entries too.
DELAY_DESCRIPTOR = struct.Struct("<8I")
RVA_BASED = 1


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
        self.thunk_size, self.ordinal_flag = (8, 1 << 63) if self.pe32_plus else (4, 1 << 31)
        self.image_base = (struct.unpack_from("<Q", data, optional + 24)[0] if self.pe32_plus
                           else self.u32(optional + 28))
        self.subsystem_version = (self.u16(optional + 48), self.u16(optional + 50))
        self.directories_at = optional + (112 if self.pe32_plus else 96)
        self.directories = [struct.unpack_from("<II", data, self.directories_at + 8 * i)
                            for i in range(min(self.u32(self.directories_at - 4), 16))]
        first_section = optional + optional_size
        self.sections = [
            struct.unpack_from("<IIII", data, first_section + 40 * i + 8)
            for i in range(section_count)
        ]

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def directory(self, index):
        """The RVA and size of a data directory, (0, 0) if the header has none."""
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        """The file offset of a relative virtual address."""
        for virtual_size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_offset + rva - address
        raise ValueError(f"address 0x{rva:x} is in no section")

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def table(self, dll, rva, bias=0):
        """DLL!function for each entry of the import name table at rva (DLL!#ordinal
        for one by ordinal); bias is taken off the entries' addresses."""
        found = []
        thunk = self.offset(rva)
        while entry := int.from_bytes(self.data[thunk:thunk + self.thunk_size], "little"):
            if entry & self.ordinal_flag:
                found.append(f"{dll}!#{entry & 0xFFFF}")
            else:
                found.append(f"{dll}!{self.string(entry - bias + 2)}")
            thunk += self.thunk_size
        return found

    def descriptors(self):
        """(DLL, name table RVA, address table RVA) of each ordinary import descriptor."""
        rva, _ = self.directory(IMPORT_DIRECTORY)
        if not rva:
            return
        descriptor = self.offset(rva)
        while True:
            lookup, _, _, name, address = struct.unpack_from("<IIIII", self.data, descriptor)
            if not (lookup or name or address):
                return
            yield self.string(name), lookup or address, address
            descriptor += 20

    def imports(self):
        """Every ordinary import as DLL!function."""
        return [entry for dll, names, _ in self.descriptors() for entry in self.table(dll, names)]

    def bias(self, attributes):
        """What a delay-load descriptor's addresses exceed RVAs by."""
        return 0 if attributes & RVA_BASED else self.image_base

    def listed_delay_descriptors(self):
        """The fields of each descriptor of the delay-load directory."""
        rva, size = self.directory(DELAY_IMPORT_DIRECTORY)
        if not rva:
            return
        at = self.offset(rva)
        # An empty descriptor ends them, or else the directory's size.
        end = at + size if size else len(self.data)
        while at + DELAY_DESCRIPTOR.size <= end:
            fields = DELAY_DESCRIPTOR.unpack_from(self.data, at)
            if not fields[1]:
                return
            yield fields
            at += DELAY_DESCRIPTOR.size

    def delay_descriptors(self):
        """The fields of every delay-load descriptor, listed or not, each once."""
        found = {}
        for fields in self.listed_delay_descriptors():
            found[fields[3] - self.bias(fields[0])] = fields
        for slot in self.unclaimed_slots():
            for fields in self.descriptors_of(slot):
                found.setdefault(slot, fields)
        return list(found.values())

    def unclaimed_slots(self):
        """The RVAs of the import address table that no ordinary descriptor claims:
        where GNU ld puts the delay-loaded imports' tables."""
        rva, size = self.directory(IMPORT_ADDRESS_TABLE_DIRECTORY)
        slots = set(range(rva, rva + size, self.thunk_size))
        for dll, names, address in self.descriptors():
            # Each table runs to its empty entry, which the descriptor claims too.
            claimed = len(self.table(dll, names)) + 1
            slots -= set(range(address, address + claimed * self.thunk_size, self.thunk_size))
        return sorted(slots)

    def descriptors_of(self, slot):
        """The RVA-based delay-load descriptors whose import address table is at slot."""
        needle = struct.pack("<I", slot)
        at = self.data.find(needle)
        while at != -1:
            start = at - 12
            if (start >= 0 and start % 4 == 0 and start + DELAY_DESCRIPTOR.size <= len(self.data)
                    and self.u32(start) == RVA_BASED):
                fields = DELAY_DESCRIPTOR.unpack_from(self.data, start)
                # Only a descriptor has a DLL's name and a name table there.
                try:
                    named = bool(self.string(fields[1]) and self.table("", fields[4]))
                except ValueError:
                    named = False
                if named:
                    yield fields
            at = self.data.find(needle, at + 1)

    def delay_imports(self):
        """Every delay-loaded import as DLL!function."""
        found = []
        for attributes, name, _, _, names, *_ in self.delay_descriptors():
            bias = self.bias(attributes)
            found += self.table(self.string(name - bias), names - bias, bias)
        return found


class Program:
    """What a program file asks of Windows: its subsystem version as the list
    writes it, its ordinary imports and its delay-loaded ones, each sorted."""

    def __init__(self, exe):
        with open(exe, "rb") as program:
            pe = PeFile(program.read())
        major, minor = pe.subsystem_version
        self.subsystem = f"subsystem-version {major}.{minor}"
        self.imports = sorted(pe.imports())
        self.delayed = sorted(pe.delay_imports())

    def lines(self):
        return ([self.subsystem] + self.imports
                + [f"{entry} (delay-loaded)" for entry in self.delayed])


def read_list(path):
    with open(path, encoding="utf-8") as listing:
        return [line.strip() for line in listing if line.strip() and not line.startswith("#")]


def dlls_of(imports):
    """The DLLs that DLL!function entries name, sorted as Windows names them."""
    return sorted({entry.split("!")[0] for entry in imports}, key=str.lower)


def problems(program, allowed):
    """What is wrong with the program, one line each."""
    found = []
    if program.subsystem != allowed[0]:
        found.append(f"subsystem version: {program.subsystem!r}, the list says {allowed[0]!r}")
    if not program.imports:
        return found + ["no imports found"]
    dlls = dlls_of(program.imports + program.delayed)
    found += [f"not KERNEL32.dll, USER32.dll or msvcrt.dll: {dll}"
              for dll in dlls if dll.lower() not in SYSTEM_DLLS]
    if "user32.dll" not in (dll.lower() for dll in dlls_of(program.imports)):
        found.append("USER32.dll is not imported")
    permitted = set(allowed[1:])
    found += [f"not in the list: {entry}" for entry in program.imports if entry not in permitted]
    found += [f"not in the list: {entry} (delay-loaded)"
              for entry in program.delayed if entry not in permitted]
    return found


def main(argv):
    parser = argparse.ArgumentParser(usage="%(prog)s EXE ALLOWED\n       %(prog)s --print EXE",
                                     description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("exe", nargs="?", metavar="EXE", help="the program to check")
    parser.add_argument("listing", nargs="?", metavar="ALLOWED", help="the list it may ask for")
    parser.add_argument("--print", dest="printed", metavar="EXE",
                        help="write the program's subsystem version and imports")
    args = parser.parse_args(argv[1:])
    if args.printed is not None and args.exe is not None:
        parser.error("--print takes one program and nothing else")
    if args.printed is None and args.listing is None:
        parser.error("the program and the list are both needed, EXE ALLOWED")
    for path in (args.printed, args.exe, args.listing):
        if path is not None and not os.path.isfile(path):
            parser.error(f"no file {path!r}")
    if args.printed is not None:
        print("\n".join(Program(args.printed).lines()))
        return 0
    exe, listing = args.exe, args.listing
    program = Program(exe)
    found = problems(program, read_list(listing))
    for problem in found:
        print(f"{exe}: {problem}", file=sys.stderr)
    if found:
        print(f"(the list: {listing}; a function is added there only once the oldest "
              "Windows it names is known to have it)", file=sys.stderr)
        return 1
    delayed = f" and {len(program.delayed)} delay-loaded" if program.delayed else ""
    print(f"ok: {len(program.imports)} imports{delayed} from "
          f"{' '.join(dlls_of(program.imports + program.delayed))}, {program.subsystem}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
