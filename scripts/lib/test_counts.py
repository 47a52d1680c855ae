#!/usr/bin/env python3
"""Counts the tests of one ctest run, from its JUnit report, as scripts/test
adds them to its totals; prints "PASSED FAILED SKIPPED".

    test_counts.py JUNIT_REPORT GTEST_REPORTS

A test counts as passed when it ran and passed, and as failed when it failed,
timed out or could not run (a missing program, a set-up it needed that
failed). It counts as skipped only when it said so itself, ending with its
skip status (SKIP_RETURN_CODE); a skip that a line of its output decided
(SKIP_REGULAR_EXPRESSION), whatever its exit status, counts as failed, as the
line may come before a failure, a crash or a leak. A disabled test
counts neither way. A test program run whole, whose own GoogleTest report is
GTEST_REPORTS/NAME.xml (the Windows builds'), counts its cases from that
report instead: a case skipped or not run, skipped; a failed program whose
report names no failure counts one more failure. Exits with status 1, saying
so, when the report holds no test.
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ET

# How ctest's JUnit report marks a test that skipped itself; its other tests
# not run (the same "notrun" status) could not start, or matched a skip pattern.
SKIPPED_BY_ITSELF = "SKIP_RETURN_CODE="


def case_counts(path):
    passed = failed = skipped = 0
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.find("failure") is not None:
            failed += 1
        elif case.get("status") == "notrun" or case.get("result") == "skipped":
            skipped += 1
        elif case.get("result") == "completed":
            passed += 1
        else:
            failed += 1
    return passed, failed, skipped


def test_counts(test, gtest_reports):
    status = test.get("status")
    report = os.path.join(gtest_reports, test.get("name") + ".xml")
    if status != "notrun" and os.path.exists(report):
        passed, failed, skipped = case_counts(report)
        if status != "run" and failed == 0:
            failed = 1
        return passed, failed, skipped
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
    args = parser.parse_args()
    totals = [0, 0, 0]
    for test in ET.parse(args.junit_report).getroot().iter("testcase"):
        if test.get("status") == "disabled":
            continue
        totals = [total + count for total, count in zip(totals, test_counts(test, args.gtest_reports))]
    if sum(totals) == 0:
        sys.exit(f"{args.junit_report}: no test")
    print(*totals)


if __name__ == "__main__":
    main()
