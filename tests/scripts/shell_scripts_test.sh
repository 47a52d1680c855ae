#!/usr/bin/env bash
# Runs shellcheck over every shell script of the project: the .sh files, and the
# files whose first line runs sh or bash, under scripts/, tests/ and .ci/.
#   shell_scripts_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
cd "$source_dir"

mapfile -t scripts < <(
    { find scripts tests .ci -type f -name '*.sh'
      find scripts tests .ci -type f -print0 |
          xargs -0 awk 'FNR == 1 && /^#!.*[\/ ](ba)?sh$/ { print FILENAME } { nextfile }'
    } | sort -u)
[ ${#scripts[@]} -gt 0 ] || { echo "no shell scripts found" >&2; exit 1; }
shellcheck -x "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"
