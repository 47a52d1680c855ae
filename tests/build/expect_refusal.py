#!/usr/bin/env python3
"""Runs a check that must refuse: passes only when the check exits with a
non-zero status and a line of what it wrote names TEXT.

    expect_refusal.py TEXT COMMAND [ARGUMENT...]

ctest's PASS_REGULAR_EXPRESSION alone ignores the exit status, so a check that
printed its refusal and then passed would pass too.
"""

import argparse
import subprocess
import sys


def main(argv):
    parser = argparse.ArgumentParser(usage="%(prog)s TEXT COMMAND [ARGUMENT...]", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("text", metavar="TEXT", help="what a line of the refusal must name")
    parser.add_argument("command", nargs=argparse.REMAINDER, metavar="COMMAND [ARGUMENT...]",
                        help="the check to run")
    args = parser.parse_args(argv[1:])
    if not args.command:
        parser.error("no COMMAND")
    text, command = args.text, args.command
    run = subprocess.run(command, capture_output=True, text=True, check=False)
    output = run.stdout + run.stderr
    named = any(text in line for line in output.splitlines())
    if run.returncode != 0 and named:
        print(f"refused (exit status {run.returncode}), naming {text}")
        return 0
    sys.stdout.write(output)
    if run.returncode == 0:
        print(f"FAILED: the check passed (exit status 0); it must refuse, naming {text}")
    if not named:
        print(f"FAILED: no line of the check names {text}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
