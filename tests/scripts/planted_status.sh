#!/usr/bin/env bash
# A test script that must count as skipped only when it says it was not tried,
# run only by the test of what the project counts (counting_test.sh; its
# label, planted, is left out of every preset's run). HOW is one of:
#   inner      an inner command ends with the status of a test not tried
#              (77), which set -e passes on: a failure
#   not-tried  it ends through test_lib.sh's not_tried: skipped
#
#   planted_status.sh HOW
set -euo pipefail
test_arguments=(HOW)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

case "$1" in
    inner) sh -c "exit $NOT_TRIED" ;;
    not-tried) not_tried "planted: not tried" ;;
    *) refuse "HOW is inner or not-tried, not \"$1\"" ;;
esac
