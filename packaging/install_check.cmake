# Installs a build into a fresh folder and checks what a desktop needs of it: both programs, the
# window's Language/ folder beside the file its link in bin/ leads to, the desktop entry naming the
# installed program and icon, the AppStream data, the manual pages, both programs' versions. Run by
# ctest: cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(file bin/tarnvox-convert bin/tarnvox-audio-converter
             share/applications/tarnvox-audio-converter.desktop
             share/metainfo/com.tarnvox.AudioConverter.metainfo.xml
             share/icons/hicolor/scalable/apps/tarnvox-audio-converter.svg
             share/icons/hicolor/48x48/apps/tarnvox-audio-converter.png
             share/man/man1/tarnvox-convert.1.gz share/man/man1/tarnvox-audio-converter.1.gz
             share/doc/tarnvox-audio-converter/copyright)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(REAL_PATH ${PREFIX}/bin/tarnvox-audio-converter program)
get_filename_component(program_folder ${program} DIRECTORY)
foreach(language English Chinese)
  if(NOT EXISTS ${program_folder}/Language/${language}.ini)
    message(FATAL_ERROR "${language}.ini is not beside ${program}")
  endif()
endforeach()
# Both programs start the encoder worker from their own folder.
foreach(program tarnvox-audio-converter tarnvox-convert)
  file(REAL_PATH ${PREFIX}/bin/${program} real_program)
  get_filename_component(real_folder ${real_program} DIRECTORY)
  if(NOT EXISTS ${real_folder}/tarnvox-encoder)
    message(FATAL_ERROR "tarnvox-encoder is not beside ${real_program}")
  endif()
endforeach()

file(STRINGS ${PREFIX}/share/applications/tarnvox-audio-converter.desktop entry)
foreach(line "Exec=tarnvox-audio-converter %F" "Icon=tarnvox-audio-converter" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(READ ${PREFIX}/share/icons/hicolor/scalable/apps/tarnvox-audio-converter.svg icon)
if(NOT icon MATCHES "^<svg ")
  message(FATAL_ERROR "the icon is no SVG picture")
endif()

# Both installed programs answer --version, the window without a display.
foreach(program tarnvox-convert tarnvox-audio-converter)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          ${PREFIX}/bin/${program} --version
                  OUTPUT_VARIABLE answer RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT answer STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version said \"${answer}\" (status ${result})")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/tarnvox-convert --list-presets OUTPUT_VARIABLE presets
                RESULT_VARIABLE result)
string(REGEX MATCHALL "\n" lines "${presets}")
list(LENGTH lines count)
if(NOT result EQUAL 0 OR NOT count EQUAL 12)
  message(FATAL_ERROR "the installed tarnvox-convert lists ${count} presets (status ${result})")
endif()
file(REMOVE_RECURSE ${PREFIX})
