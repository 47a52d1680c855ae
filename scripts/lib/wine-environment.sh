# The environment of every Wine program the project starts, whatever the
# caller's: the project's prefix (BUILD/wineprefix) and nothing else of Wine's
# settings but WINEDEBUG, which only says what Wine prints; no menu entries or
# file types of Wine's in the home folder; and the caches and settings of the
# libraries Wine uses (fontconfig's) in the build folder, not the caller's.
# Sourced by wine.sh and by the launcher of the test programs, which reads
# nothing else on every start. Needs BUILD, the build folder.
# shellcheck shell=bash

# A server, loader, DLL folder or DLL override of the caller's would have the
# tests run another Wine, or another prefix (one more in ~/.wine, made afresh).
for variable in $(compgen -e WINE); do
    [ "$variable" = WINEDEBUG ] || unset "$variable"
done
unset variable
export WINEPREFIX="$BUILD/wineprefix" WINEARCH=win64
# No Mono or Gecko installer dialogs: the calculator needs neither.
# winemenubuilder runs (wineboot starts it in every session, and it opens the
# session's virtual desktop with no test's pipes for its output: a desktop
# that the first test program's window opened kept that program's pipes open,
# and ctest waited for them), but writes its menu entries and file types in
# the XDG folders below, in build/, not in the home folder.
export WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_CONFIG_HOME="$BUILD/xdg/config" XDG_DATA_HOME="$BUILD/xdg/data" XDG_CACHE_HOME="$BUILD/xdg/cache" \
    XDG_STATE_HOME="$BUILD/xdg/state"
