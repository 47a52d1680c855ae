#!/usr/bin/env python3
"""Writes the delay-load directory of a program that GNU ld linked, as the
linkers of Microsoft and LLVM write it and GNU ld 2.40 does not: for the test
that the import check reads that directory.

    delay_directory.py IN OUT [--old-form]

IN is a program with one delay-load descriptor, named in its symbol table
__DELAY_IMPORT_DESCRIPTOR_* (dlltool's delay-load import libraries name it so).
OUT is IN with data directory 13 naming that descriptor. With --old-form (a
32-bit program only) the descriptor is turned into the form of the linkers
before Visual C++ 7.0 as well: grAttrs 0 and virtual addresses for the relative
ones, in the descriptor and in its import name table.
"""

import argparse
import os
import struct
import sys

# Run by the build: no compiled check_imports left in the source tree.
sys.dont_write_bytecode = True
from check_imports import DELAY_DESCRIPTOR, DELAY_IMPORT_DIRECTORY, PeFile

DESCRIPTOR_SYMBOL = b"__DELAY_IMPORT_DESCRIPTOR_"


def descriptor_rva(pe):
    """The RVA of the one symbol that names a delay-load descriptor."""
    coff = pe.u32(0x3C) + 4
    table, count = pe.u32(coff + 8), pe.u32(coff + 12)
    strings = table + 18 * count
    found = []
    index = 0
    while index < count:
        name, value, section, _, _, auxiliary = struct.unpack_from("<8sIhHBB", pe.data,
                                                                  table + 18 * index)
        if name[:4] == b"\0\0\0\0":
            start = strings + struct.unpack_from("<I", name, 4)[0]
            name = pe.data[start:pe.data.index(b"\0", start)]
        if name.rstrip(b"\0").startswith(DESCRIPTOR_SYMBOL) and section > 0:
            found.append(pe.sections[section - 1][1] + value)
        index += 1 + auxiliary
    if len(found) != 1:
        raise SystemExit(f"{len(found)} delay-load descriptors named, not one")
    return found[0]


def to_old_form(pe, data, at):
    """Rewrites the descriptor at file offset at with virtual addresses."""
    if pe.pe32_plus:
        raise SystemExit("--old-form: only 32-bit programs had that form")
    fields = list(DELAY_DESCRIPTOR.unpack_from(data, at))
    names = pe.offset(fields[4])
    fields = [0] + [field + pe.image_base if field else 0 for field in fields[1:7]] + fields[7:]
    DELAY_DESCRIPTOR.pack_into(data, at, *fields)
    while entry := struct.unpack_from("<I", data, names)[0]:
        if not entry & 1 << 31:
            struct.pack_into("<I", data, names, entry + pe.image_base)
        names += 4


def main(argv):
    parser = argparse.ArgumentParser(usage="%(prog)s IN OUT [--old-form]", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("input", metavar="IN", help="the program as GNU ld linked it")
    parser.add_argument("output", metavar="OUT", help="the program to write")
    parser.add_argument("--old-form", action="store_true",
                        help="the descriptor in the old form too (32-bit programs)")
    args = parser.parse_args(argv[1:])
    if not os.path.isfile(args.input):
        parser.error(f"no file {args.input!r}")
    with open(args.input, "rb") as program:
        data = bytearray(program.read())
    pe = PeFile(bytes(data))
    rva = descriptor_rva(pe)
    struct.pack_into("<II", data, pe.directories_at + 8 * DELAY_IMPORT_DIRECTORY,
                     rva, DELAY_DESCRIPTOR.size)
    if args.old_form:
        to_old_form(pe, data, pe.offset(rva))
    with open(args.output, "wb") as program:
        program.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
