#!/usr/bin/env bash
# Runs pyflakes, Debian's own Python 3 checker, over every Python file of the
# project under scripts/, tests/ and .ci/: no unused name, no undefined one, no
# code that cannot compile.
#   python_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
cd "$source_dir"

mapfile -t files < <(find scripts tests .ci -type f -name '*.py' | sort)
[ ${#files[@]} -gt 0 ] || { echo "no Python files found" >&2; exit 1; }
# Debian's python3, whose modules the package python3-pyflakes installs.
/usr/bin/python3 -m pyflakes "${files[@]}"
echo "pyflakes: ${#files[@]} files clean"
