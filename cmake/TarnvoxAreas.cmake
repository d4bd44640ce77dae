# How the source folders ("areas") become targets, and what each may see.
#
# Every area is one library of its *.cpp files; the *_test.cpp files beside them are built into
# test binaries. An area sees only the areas below it: each target gets an include folder under
# the build tree that holds links to just those areas, so that `#include "ui/..."` from core/ finds
# no file and fails to build. Quote includes also search the including file's own folder, and no
# area folder holds another area's name, so that search cannot reach across either; climbing out
# with "../" is refused by tarnvox_check_include_paths().

# tarnvox_area_sources(<out> <folder>...): the *.cpp files of the area's folders, without tests.
# Platform files ending in _posix or _win32 are built only on their system.
function(tarnvox_area_sources out)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tarnvox_area_tests(<out> <folder>...): the *_test.cpp files of the area's folders.
function(tarnvox_area_tests out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
    list(APPEND all ${tests})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# tarnvox_tests_not_on_windows(<list> <file>...): on Windows, drops the named test files from
# <list>. Each area lists its own, with why: tests of Linux behaviour (signals, permission bits,
# /proc), and tests that make their media with the host's ffmpeg filters and read it back with
# ffprobe, which the Windows build has not (scripts/windows-test converts real media instead).
function(tarnvox_tests_not_on_windows list)
  if(WIN32)
    set(kept ${${list}})
    foreach(file ${ARGN})
      list(FILTER kept EXCLUDE REGEX "/${file}$")
    endforeach()
    set(${list} ${kept} PARENT_SCOPE)
  endif()
endfunction()

# tarnvox_include_view(<target> <PUBLIC|PRIVATE|INTERFACE> <area>...): `target` (and, with PUBLIC,
# whatever links it) includes from a folder in which only the named areas appear. Links only go
# downwards, so what a target passes on to the targets that link it is never more than they may
# see themselves. (On Windows, making these links needs Developer Mode or an elevated shell.)
function(tarnvox_include_view target scope)
  set(view ${CMAKE_BINARY_DIR}/include-views/${target})
  file(MAKE_DIRECTORY ${view})
  # An area taken off the list loses its link; only links are ever removed here.
  file(GLOB entries LIST_DIRECTORIES true ${view}/*)
  foreach(entry ${entries})
    get_filename_component(name ${entry} NAME)
    if(IS_SYMLINK ${entry} AND NOT name IN_LIST ARGN)
      file(REMOVE ${entry})
    endif()
  endforeach()
  foreach(area ${ARGN})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${area})
      message(FATAL_ERROR "tarnvox_include_view(${target}): no area ${area}")
    endif()
    if(NOT IS_SYMLINK ${view}/${area})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${area} ${view}/${area} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${view})
endfunction()

# tarnvox_check_area_headers(<target> <folder>...): builds every header of the area's folders once
# on its own, with the target's view, so that a header that no source of its area includes cannot
# reach above the area either.
function(tarnvox_check_area_headers target)
  set(headers)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND headers ${found})
  endforeach()
  list(SORT headers)
  set(content "// Generated: every header of ${target}, included with that target's view.\n")
  foreach(header ${headers})
    string(APPEND content "#include \"${header}\"\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
  target_sources(${target} PRIVATE ${file})
endfunction()

# A build step that fails when a source includes by a path that climbs out of its folder ("../")
# or starts at the root, either of which would get past the include views.
function(tarnvox_check_include_paths)
  set(all)
  foreach(area ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${area}/*.cpp
         ${PROJECT_SOURCE_DIR}/${area}/*.h)
    list(APPEND all ${files})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/include-paths.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DAREAS=${ARGN}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_include_paths.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${all} ${PROJECT_SOURCE_DIR}/cmake/check_include_paths.cmake
    COMMENT "Checking include paths"
    VERBATIM)
  add_custom_target(tarnvox_include_paths ALL DEPENDS ${stamp})
endfunction()
