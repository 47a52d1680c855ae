# Cross-compiles for 32-bit Windows with MinGW-w64; tests run under 32-bit Wine.
set(MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
# 32-bit GCC computes doubles on the x87 unit by default, in 80-bit registers:
# an intermediate rounded first to 80 and later to 64 bits can end one unit in the
# last place away from the 64-bit program's result (a torque of
# 122150122017719484153856.000000 becomes 122150122017719467376640.000000).
# Scalar SSE2 rounds every operation to double exactly as x86-64 does, so both
# programs write the same texts. The price: a processor with SSE2 (Pentium 4,
# Athlon 64 or later).
set(KESTROVA_ARCH_FLAGS "-msse2 -mfpmath=sse")
# Windows NT 4.0 does not save the SSE registers on a task switch, so SSE2 code
# needs Windows 2000 (5.0) or later: the header says so, and older systems refuse
# to start the program instead of failing at its first calculation. (The linker's
# default, 4.0, is what NT 4.0 and Windows 95 accept.)
set(KESTROVA_ARCH_LINK_FLAGS "-Wl,--major-subsystem-version,5,--minor-subsystem-version,0")
# Debian's 32-bit Wine loader, through the project's script that also runs it
# where the kernel cannot start 32-bit programs itself.
set(KESTROVA_WINE ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-loader/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
