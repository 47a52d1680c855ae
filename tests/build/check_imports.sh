#!/bin/sh
# Checks what a built kestrova.exe asks of Windows against the committed list:
#   check_imports.sh EXE EXPECTED     (OBJDUMP: the objdump for EXE's architecture)
# EXPECTED holds the PE header's subsystem version, the oldest Windows the loader
# starts the program on, and every imported DLL!function. Fails on any difference,
# so a new import cannot slip in unnoticed; and, whatever the list says, unless
# the program imports only KERNEL32.dll, USER32.dll and the C runtime (msvcrt.dll,
# or the api-ms-win-crt-* sets of the universal one).
# With --print, writes the list of EXE instead (to make EXPECTED after a change).
set -eu
print=
[ "$1" = --print ] && { print=1; shift; }
exe="$1"
objdump="${OBJDUMP:-x86_64-w64-mingw32-objdump}"

# The subsystem version, then the imports sorted.
describe() {
    headers=$("$objdump" -p "$exe")
    printf '%s\n' "$headers" | awk '
        /^MajorSubsystemVersion/ { major = $2 }
        /^MinorSubsystemVersion/ { minor = $2 }
        END { print "subsystem-version " major "." minor }'
    printf '%s\n' "$headers" | awk '
        /^\tDLL Name:/ { dll = $3; next }
        /^$/ { dll = "" }
        dll != "" && /^\t[0-9a-f]+\t/ { print dll "!" $NF }' | LC_ALL=C sort
}

actual=$(describe)
if [ -n "$print" ]; then
    printf '%s\n' "$actual"
    exit 0
fi

status=0
dlls=$(printf '%s\n' "$actual" | sed -n 's/!.*//p' | sort -u)
[ -n "$dlls" ] || { echo "no imports found in $exe" >&2; exit 1; }
for dll in $dlls; do
    case "$(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]')" in
        kernel32.dll | user32.dll | msvcrt.dll | api-ms-win-crt-*.dll) ;;
        *) echo "unexpected DLL: $dll" >&2; status=1 ;;
    esac
done
printf '%s\n' "$dlls" | grep -qix 'user32.dll' || { echo "USER32.dll is not imported" >&2; status=1; }

expected=$(grep -v '^#' "$2")
if [ "$actual" != "$expected" ]; then
    echo "$exe differs from $2 (- expected, + found):" >&2
    expected_file=$(mktemp)
    trap 'rm -f "$expected_file"' EXIT
    printf '%s\n' "$expected" > "$expected_file"
    printf '%s\n' "$actual" | diff -u "$expected_file" - | tail -n +3 >&2 || true
    status=1
fi
[ $status -eq 0 ] && echo "ok: $(printf '%s\n' "$actual" | grep -c '!') imports from $(printf '%s\n' "$dlls" | tr '\n' ' ' | sed 's/ $//'), $(printf '%s\n' "$actual" | head -1)"
exit $status
