#!/usr/bin/env python3
"""Runs a check that must refuse: passes only when the check exits with a
non-zero status and a line of what it wrote names TEXT.

    expect_refusal.py TEXT COMMAND [ARGUMENT...]

ctest's PASS_REGULAR_EXPRESSION alone ignores the exit status, so a check that
printed its refusal and then passed would pass too.
"""

import subprocess
import sys


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    text, command = argv[1], argv[2:]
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
