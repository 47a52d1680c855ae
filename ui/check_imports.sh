#!/bin/sh
# Fails unless the program imports only KERNEL32.dll, USER32.dll and the C
# runtime (msvcrt.dll, or the api-ms-win-crt-* sets of the universal one).
set -eu
exe="$1"
objdump="${OBJDUMP:-x86_64-w64-mingw32-objdump}"

dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "no imports found in $exe" >&2; exit 1; }

status=0
for dll in $dlls; do
    case "$(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]')" in
        kernel32.dll | user32.dll | msvcrt.dll | api-ms-win-crt-*.dll) echo "ok: $dll" ;;
        *) echo "unexpected import: $dll" >&2; status=1 ;;
    esac
done
printf '%s\n' "$dlls" | grep -qix 'user32.dll' || { echo "USER32.dll is not imported" >&2; status=1; }
exit $status
