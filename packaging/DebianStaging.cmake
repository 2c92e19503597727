# Run by cpack once the package's files stand in its staging folder, before
# it writes the package.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# Without dpkg-shlibdeps CPack would write a package whose Depends lacks every
# library the binaries link, one that installs and then cannot start.
cmake_policy(SET CMP0109 NEW)
find_program(kobaru_shlibdeps dpkg-shlibdeps)
if(kobaru_shlibdeps)
  execute_process(COMMAND ${kobaru_shlibdeps} --version RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT kobaru_shlibdeps OR NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps (Debian package dpkg-dev) is missing or does not run: "
                      "the package's Depends cannot be found from its binaries")
endif()

set(kobaru_staging "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB_RECURSE kobaru_files LIST_DIRECTORIES false "${kobaru_staging}/bin/*")
set(kobaru_binaries)
foreach(file IN LISTS kobaru_files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND kobaru_binaries "${file}")
  endif()
endforeach()

# libqt6svg6 holds both the SVG library and the icon engine Qt loads as a
# plug-in. When a binary links the library, dpkg-shlibdeps names the package
# with the version its symbols need; the plain name is then dropped, so that
# the package stands once in Depends, as dpkg-gencontrol would merge it.
find_program(kobaru_readelf readelf REQUIRED)
foreach(file IN LISTS kobaru_binaries)
  execute_process(COMMAND ${kobaru_readelf} -d "${file}" OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
  if(dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libQt6Svg\\.so\\.6\\]")
    string(REPLACE ", " ";" depends "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
    list(REMOVE_ITEM depends libqt6svg6)
    list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
    break()
  endif()
endforeach()

# What dh_strip removes beyond the symbols: the compilers' version notes.
foreach(file IN LISTS kobaru_binaries)
  execute_process(COMMAND ${CPACK_OBJCOPY_EXECUTABLE} --remove-section=.comment --remove-section=.note "${file}"
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objcopy ${file}: ${error}")
  endif()
endforeach()
