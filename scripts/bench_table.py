#!/usr/bin/env python3
"""Prints scripts/bench's table, in Markdown, from the measurements in its folder.

    bench_table.py OUT

OUT holds what scripts/bench measured: core.json (the core benchmark's
aggregates, Google Benchmark's JSON), window-ARCH.txt and, where the CPUs could
be kept out of deep idle, window-ARCH-awake.txt (the window bench's NAME=VALUE
lines, for ARCH x64 and x86; a file that is missing gives no rows), and ARCH/
with the stripped kestrova.exe, kestrova_floor.exe and
kestrova_template_floor.exe.
"""
import argparse
import json
import os

PROGRAMS = ("kestrova.exe", "kestrova_floor.exe", "kestrova_template_floor.exe")
ARCHES = ("x64", "x86")
# The suffix of each condition's window files, and how the table names it.
CONDITIONS = (("", "Wine, machine as it is"), ("-awake", "Wine, CPUs kept awake"))
HEADER = "| Measure | Kestrova | Its template alone | Floor / bare arithmetic | Ratio | Goal | Met |"


def read_window(out, name):
    """The window bench's figures from one file, None if it is not there."""
    path = os.path.join(out, name)
    if not os.path.exists(path):
        return None
    with open(path) as lines:
        pairs = [line.split("=", 1) for line in lines if "=" in line]
    return {key: float(value) for key, value in pairs}


def read_core(out):
    """The median real time of each core benchmark, in ns (None in another unit)."""
    with open(os.path.join(out, "core.json")) as report:
        benchmarks = json.load(report)["benchmarks"]
    return {b["run_name"]: b["real_time"] if b["time_unit"] == "ns" else None
            for b in benchmarks if b.get("aggregate_name") == "median"}


def sizes(out, arch):
    return {name: os.path.getsize(os.path.join(out, arch, name)) for name in PROGRAMS}


def ms(value, digits=1):
    return "%.*f ms" % (digits, value)


def kib(size):
    return "%d B (%.1f KiB)" % (size, size / 1024)


def ratio(a, b):
    return "%.2f×" % (a / b)


def met(ok):
    return "yes" if ok else "no"


def window_rows(w, condition):
    n, c = int(w["launches"]), int(w["clicks"])
    shown = w["kestrova_shown_ms"] / w["floor_shown_ms"]
    return [
        ("Start to main window shown (median of %d), %s" % (n, condition), ms(w["kestrova_shown_ms"]),
         ms(w["template_shown_ms"]), ms(w["floor_shown_ms"]), "%.2f×" % shown,
         "within 1.2× the floor", met(shown <= 1.2)),
        ("Start to process ended, closing at once (median of %d), %s" % (n, condition),
         ms(w["kestrova_exit_ms"]), ms(w["template_exit_ms"]), ms(w["floor_exit_ms"]),
         ratio(w["kestrova_exit_ms"], w["floor_exit_ms"]), "", ""),
        ("Click on 计算 to results written (median of %d), %s" % (c, condition),
         ms(w["click_median_ms"], 3), ms(w["template_click_median_ms"], 3), "", "",
         "median under 2 ms", met(w["click_median_ms"] < 2)),
        ("Click on 计算 to results written (99th percentile), %s" % condition,
         ms(w["click_p99_ms"], 3), ms(w["template_click_p99_ms"], 3), "", "", "", ""),
    ]


def rows(out):
    found = []
    for suffix, condition in CONDITIONS:
        for arch in ARCHES:
            w = read_window(out, "window-%s%s.txt" % (arch, suffix))
            if w:
                found += window_rows(w, "%s, %s" % (arch, condition))
    core = read_core(out)
    found.append(
        ("Core: one calculation on the in-memory form (median of 10)",
         "%.0f ns" % core["CalculateOnMemoryForm"], "", "%.1f ns" % core["BareArithmetic"],
         "%.0f×" % (core["CalculateOnMemoryForm"] / core["BareArithmetic"]), "", ""))
    for name, what in (("RpmFromThrust", "rpm, a square root"),
                       ("DiameterFromThrust", "diameter, a cube-root power")):
        found.append(
            ("Core: the thrust law solved for %s (median of 10)" % what,
             "%.1f ns" % core["ThrustLawInversion/" + name], "", "", "", "", ""))
    for arch in ARCHES:
        size = sizes(out, arch)
        found.append(
            ("Stripped program size, %s" % arch, kib(size["kestrova.exe"]),
             kib(size["kestrova_template_floor.exe"]), kib(size["kestrova_floor.exe"]),
             ratio(size["kestrova.exe"], size["kestrova_floor.exe"]), "kestrova.exe under 64 KiB",
             met(size["kestrova.exe"] < 64 * 1024)))
    return found


def main():
    parser = argparse.ArgumentParser(usage="%(prog)s OUT", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", metavar="OUT", help="the folder of the measurements")
    args = parser.parse_args()
    if not os.path.isdir(args.out):
        parser.error(f"no folder {args.out!r}")

    print(HEADER)
    print("|---|---|---|---|---|---|---|")
    for row in rows(args.out):
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
