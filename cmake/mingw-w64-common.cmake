# Settings shared by the 64-bit (mingw-w64-x86_64.cmake) and 32-bit (mingw-w64-i686.cmake)
# Windows toolchains. The including file sets MINGW_PREFIX, CMAKE_SYSTEM_PROCESSOR,
# KESTROVA_ARCH_FLAGS, KESTROVA_ARCH_LINK_FLAGS and KESTROVA_WINE first.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX thread model gives the C++ library std::mutex, which GoogleTest needs;
# its threads library is linked in statically like the rest of the runtime.
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Both programs must write the same numbers: every double operation rounds once,
# to double, and none is fused into a multiply-add behind the source's back.
# Reproducible bytes: no source or build folder in the objects (__FILE__, debug
# information), whatever folder the tree was cloned to.
set(KESTROVA_COMMON_FLAGS "-ffp-contract=off -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
set(CMAKE_C_FLAGS_INIT "${KESTROVA_ARCH_FLAGS} ${KESTROVA_COMMON_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${KESTROVA_ARCH_FLAGS} ${KESTROVA_COMMON_FLAGS}")

# Only system DLLs at run time: the GCC and C++ runtimes are linked in. No link
# time in the PE header, so two builds of one commit are the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static-libgcc -static-libstdc++ -static -Wl,--no-insert-timestamp ${KESTROVA_ARCH_LINK_FLAGS}")

# Test programs run under the Wine loader of their architecture, in the project's
# own prefix (scripts/lib/wine.sh prepares it), through the launcher that shows the
# exit status and Wine's error lines of a program that fails.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-loader/launch ${KESTROVA_WINE})
