# Cross-compiles for 64-bit Windows with MinGW-w64; tests run under Wine.
set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# x86-64 does its double arithmetic in SSE2 registers already.
set(KESTROVA_ARCH_FLAGS "")
set(KESTROVA_ARCH_LINK_FLAGS "")
# Debian keeps the 64-bit Wine loader out of PATH.
find_program(KESTROVA_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(KESTROVA_WINE NAMES wine64 wine REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
