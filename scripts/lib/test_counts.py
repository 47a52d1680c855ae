#!/usr/bin/env python3
"""Counts the tests of one ctest run as scripts/test adds them to its totals,
from ctest's JUnit report; prints "PASSED FAILED SKIPPED".

    test_counts.py JUNIT_REPORT GTEST_REPORTS STARTED

A test passed when it ran and passed. It was skipped only when it ended with
its skip status (SKIP_RETURN_CODE); every other test not run (a skip decided
by a line of its output, a missing program, a failed set-up) failed. A
disabled test counts neither way. A Windows program run whole counts its cases
from its own GoogleTest report, GTEST_REPORTS/NAME.xml, when that report was
written after the file STARTED: a case that failed or skipped itself fails,
one disabled counts neither way, and a failed program whose report names no
failure counts one failure more. Exits with status 1 when nothing was counted.
"""
import argparse
import os
import xml.etree.ElementTree as ET

SKIPPED_BY_ITSELF = "SKIP_RETURN_CODE="


def case_counts(report):
    passed = failed = 0
    for case in ET.parse(report).getroot().iter("testcase"):
        if case.get("status") == "notrun" or case.get("result") == "suppressed":
            continue
        if case.find("failure") is None and case.get("result") == "completed":
            passed += 1
        else:
            failed += 1
    return passed, failed, 0


def test_counts(test, reports, started):
    status = test.get("status")
    report = os.path.join(reports, test.get("name") + ".xml")
    if status != "notrun" and os.path.exists(report) and os.path.getmtime(report) >= started:
        passed, failed, skipped = case_counts(report)
        return passed, failed + (status != "run" and failed == 0), skipped
    if status == "run":
        return 1, 0, 0
    skip = test.find("skipped")
    if status == "notrun" and skip is not None and skip.get("message", "").startswith(SKIPPED_BY_ITSELF):
        return 0, 0, 1
    return 0, 1, 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("junit_report")
    parser.add_argument("gtest_reports")
    parser.add_argument("started")
    args = parser.parse_args()
    junit, reports, started = args.junit_report, args.gtest_reports, os.path.getmtime(args.started)
    totals = [0, 0, 0]
    for test in ET.parse(junit).getroot().iter("testcase"):
        if test.get("status") != "disabled":
            totals = [t + c for t, c in zip(totals, test_counts(test, reports, started))]
    if sum(totals) == 0:
        parser.exit(1, f"{junit}: no test\n")
    print(*totals)


if __name__ == "__main__":
    main()
