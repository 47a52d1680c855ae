#!/usr/bin/env python3
"""Writes the calculation fuzzer's seed inputs into corpus/ beside this file.

Each seed is a short user session in the input format described at the top of
calculate_fuzzer.cpp. Run it again after changing that format.
"""
import argparse
import pathlib
import struct

PITCH, DIAMETER, RPM, THRUST, SLIPSTREAM = range(5)
UNIT, BLADES, CELLS = range(3)
METRIC, IMPERIAL = 0, 1


def calculate():
    return bytes([0])


def clear_all():
    return bytes([1])


def type_narrow(entry, text):
    data = text.encode("latin-1")
    return bytes([2 | entry << 3, len(data)]) + data


def type_wide(entry, text):
    units = text.encode("utf-16-le")
    return bytes([3 | entry << 3, len(units) // 2]) + units


def type_long(entry, length, pattern):
    data = pattern.encode("latin-1")
    return bytes([4 | entry << 3]) + struct.pack("<H", length) + bytes([len(data)]) + data


def select(lst, index):
    """Selects item index of the list; None selects nothing."""
    return bytes([5 | lst << 3, 0 if index is None else index + 1])


def format_check(value):
    return bytes([6]) + struct.pack("<d", value)


def pick(entry, index):
    return bytes([7 | entry << 3, index])


def setup(unit, blades, cells):
    return select(UNIT, unit) + select(BLADES, blades - 2) + select(CELLS, cells - 1)


def entries(*texts):
    return b"".join(type_narrow(i, t) for i, t in enumerate(texts))


SEEDS = {
    # Metric, 2 blades, 3 cells: thrust and slipstream speed solved, twice.
    "worked_example": setup(METRIC, 2, 3) + entries("120", "250", "8000", "", "")
    + calculate() + calculate(),
    # Each entry solved in turn on one form, lists growing.
    "solve_each": setup(METRIC, 3, 6) + entries("120", "250", "", "816", "") + calculate()
    + entries("", "250", "8000", "816", "") + calculate()
    + entries("120", "", "8000", "816", "") + calculate()
    + entries("", "250", "8000", "", "16") + calculate(),
    "imperial": setup(IMPERIAL, 2, 3) + entries("", "10", "6000", "", "12.7") + calculate()
    + entries("", "10", "8000", "1000", "") + calculate(),
    # No selection, illegal characters, full-width digits, a blank pattern refused.
    "refused": entries("120", "250", "8000", "", "") + calculate()
    + setup(METRIC, 4, 1) + type_narrow(PITCH, "12a") + calculate()
    + type_wide(DIAMETER, "\uff12\uff15\uff10") + type_narrow(PITCH, "120") + calculate()
    + entries("", "", "8000", "", "") + calculate(),
    # Clear all, then a calculation that finds every entry blank.
    "clear_all": setup(METRIC, 2, 3) + entries("120", "250", "8000", "", "") + calculate()
    + clear_all() + calculate() + clear_all(),
    # 255 digits are read, 256 are refused; zero gives infinities and NaN; no cells.
    "long_and_zero": setup(METRIC, 2, 3) + select(CELLS, None) + type_long(RPM, 255, "9")
    + entries("120", "250") + calculate() + type_long(RPM, 256, "9") + calculate()
    + entries("0", "0", "0", "", "") + calculate(),
    # Earlier values picked back from the lists, one a beginning of another.
    "history_pick": setup(METRIC, 2, 3) + entries("120", "250", "8000", "816", "") + calculate()
    + entries("120", "250", "8000", "", "") + calculate() + pick(THRUST, 1)
    + type_narrow(RPM, "") + calculate(),
    # FormatResult alone: a tie, a subnormal, the largest double, a negative zero.
    "format": format_check(0.0078125) + format_check(5e-324) + format_check(1.7976931348623157e308)
    + format_check(-0.0) + format_check(1e248) + format_check(float("nan")),
}


def main():
    argparse.ArgumentParser(description=__doc__,
                            formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    corpus.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (corpus / name).write_bytes(data)


if __name__ == "__main__":
    main()
