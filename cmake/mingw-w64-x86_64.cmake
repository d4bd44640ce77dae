# Cross-building the Windows programs on Debian with mingw-w64, against the static libraries that
# scripts/windows-deps builds. Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# [-DTARNVOX_WINDOWS_PREFIX=<prefix>]; without the prefix, the one windows-deps built last is used.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tarnvox_host x86_64-w64-mingw32)
# The posix thread model is the one in which std::thread and std::mutex work. Full paths: CMake
# 3.25 found the C compiler by its bare name but not the C++ one.
set(CMAKE_C_COMPILER /usr/bin/${tarnvox_host}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${tarnvox_host}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${tarnvox_host}-windres)

# try_compile projects read this file again, without the cache: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNVOX_WINDOWS_PREFIX)
if(NOT TARNVOX_WINDOWS_PREFIX)
  if(DEFINED ENV{TARNVOX_WINDOWS_CACHE})
    set(tarnvox_cache $ENV{TARNVOX_WINDOWS_CACHE})
  else()
    set(tarnvox_cache $ENV{HOME}/.cache/tarnvox-windows)
  endif()
  if(NOT EXISTS ${tarnvox_cache}/current-prefix)
    message(FATAL_ERROR "No Windows libraries: run scripts/windows-deps first, or pass "
                        "-DTARNVOX_WINDOWS_PREFIX=<the prefix it printed>")
  endif()
  file(STRINGS ${tarnvox_cache}/current-prefix TARNVOX_WINDOWS_PREFIX LIMIT_COUNT 1)
endif()
set(TARNVOX_WINDOWS_PREFIX ${TARNVOX_WINDOWS_PREFIX} CACHE PATH
    "Where scripts/windows-deps installed the Windows libraries")

set(CMAKE_FIND_ROOT_PATH ${TARNVOX_WINDOWS_PREFIX} /usr/${tarnvox_host})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wx-config is a shell script of the prefix; the host search would find Debian's GTK one.
set(wxWidgets_CONFIG_EXECUTABLE ${TARNVOX_WINDOWS_PREFIX}/bin/wx-config)
# pkg_check_modules should see the Windows .pc files only; theirs list every static dependency.
set(ENV{PKG_CONFIG_LIBDIR} ${TARNVOX_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${tarnvox_host}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# One .exe that needs no DLLs beside it, from the C++ runtime down to winpthread.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# -static is not enough for libraries found by path: pkg_check_modules turns FFmpeg's -lz into
# the first file found, zlib's import library, and the .exe then wants zlib1.dll. The platform
# files set the suffixes after this file, so it is read again as the rules override, after them.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_FILE})
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# Lets ctest and gtest_discover_tests run the test programs.
find_program(TARNVOX_WINE64 wine64 PATHS /usr/lib/wine)
if(TARNVOX_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARNVOX_WINE64})
endif()
