# The Debian package, made by CPack's DEB generator from the install rules: its dependencies on
# shared libraries are read from the binaries by dpkg-shlibdeps, and the ffmpeg program, which the
# programs run but do not link, is added by name. scripts/package builds it; the tests below build
# it again and check it as a distribution would.

# The package's version, its change log's latest entry and its AppStream release must agree.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${TARNVOX_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog begins \"${changelog_top}\": its latest entry "
                      "must be for version ${PROJECT_VERSION}, the project's version")
endif()
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/com.tarnvox.AudioConverter.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "com.tarnvox.AudioConverter.metainfo.xml's latest release is "
                      "\"${CMAKE_MATCH_1}\": it must be ${PROJECT_VERSION}, the project's version")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TARNVOX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnvox Audio Converter authors")
set(CPACK_PACKAGE_CONTACT "Tarnvox Audio Converter authors <packages@tarnvox.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch audio converter for the desktop and the command line")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnvox Audio Converter collects media files in a checkable list and converts
every checked file in one batch to MP3, AIFF, AMR, AU, MPEG, WAV, AC3 or OGG,
using the ffmpeg program. The list shows each file's duration and size, the
percentage done and the output. Existing files are never overwritten, and a
file that fails or is stopped leaves no partial output. The interface is in
English or Chinese.

The tarnvox-convert command converts with the same presets from a terminal,
several files at once.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarnvox.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE debian_architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(package_folder ${CMAKE_BINARY_DIR}/package-check)
set(package_file
    ${package_folder}/${TARNVOX_PACKAGE_NAME}_${PROJECT_VERSION}_${debian_architecture}.deb)
# CPack builds the whole project first, which touches files that other tests read: alone.
add_test(NAME package_build
         COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                 -B ${package_folder})
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP debian_package RUN_SERIAL ON
                     TIMEOUT 600)
foreach(check lint install remove)
  add_test(NAME package_${check}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_package.sh ${check} ${package_file}
                   ${PROJECT_VERSION})
  set_tests_properties(package_${check} PROPERTIES FIXTURES_REQUIRED debian_package TIMEOUT 600
                       SKIP_RETURN_CODE 77)
endforeach()
