# The Debian package, `cpack -G DEB`: the files `cmake --install` puts under
# /usr, with what Debian's policy asks of a package beside them (the
# copyright file, the changelog, the manual's doc-base registration) and a
# Depends field found from the binaries themselves.

set(KOBARU_PACKAGE_MAINTAINER "Kobaru maintainers <maintainers@kobaru.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(kobaru_docdir ${CMAKE_INSTALL_DATADIR}/doc/kobaru)

# Writes output, input gzipped (-9n); further arguments are further
# dependencies (a target that writes input, for instance).
function(kobaru_gzip input output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output}
                             -P ${PROJECT_SOURCE_DIR}/packaging/Gzip.cmake
                     DEPENDS ${input} ${ARGN} ${PROJECT_SOURCE_DIR}/packaging/Gzip.cmake VERBATIM)
endfunction()

# The manual pages of the programs and launchers.
add_subdirectory(man)

# The copyright file and the changelog's check are made when configuring.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
             ${CMAKE_CURRENT_SOURCE_DIR}/changelog)

# The licence in Debian's machine-readable copyright format, made from
# LICENSE so that the two cannot differ: its notice line names the holders,
# the permission text below it becomes the Expat licence's text (Debian's
# name for this MIT licence), one blank-led line each, "." for an empty one.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kobaru_licence)
if(NOT kobaru_licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission is hereby granted.*)$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c)\" line followed by the MIT licence's permission text")
endif()
set(kobaru_copyright_holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" kobaru_licence_text)
string(REPLACE "\n\n" "\n.\n" kobaru_licence_text "${kobaru_licence_text}")
string(REPLACE "\n" "\n " kobaru_licence_text "${kobaru_licence_text}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Kobaru

Files: *
Copyright: @kobaru_copyright_holders@
License: Expat
 @kobaru_licence_text@
]])
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${kobaru_docdir})

# The changelog, in Debian's format, gzipped as policy asks. The package is
# native, so the version of its latest entry is the project's own, with no
# Debian revision.
file(STRINGS changelog kobaru_changelog_top LIMIT_COUNT 1)
if(NOT kobaru_changelog_top MATCHES "^kobaru \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry is \"${kobaru_changelog_top}\"; "
                      "the project's version ${PROJECT_VERSION} needs an entry \"kobaru (${PROJECT_VERSION}) ...\" on top")
endif()
kobaru_gzip(${CMAKE_CURRENT_SOURCE_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_target(kobaru_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${kobaru_docdir})

# The user manuals registered with doc-base, which lists them in the
# desktop's and dhelp's documentation indexes. doc-base reads only
# /usr/share/doc-base, so the paths are the package's.
install(FILES kobaru.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME kobaru-manual)

set(CPACK_PACKAGE_NAME kobaru)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${KOBARU_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kobaru)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
An organisation's internal telephone directory, kept in one SQLite file
or in a PostgreSQL database.
Vorla, the manager, edits the tree of groups and their members, orders,
moves and renames them, exports and prints the phone lists, writes and reads
vCard files and imports bookmarks.
Phone, the viewer, opens cascading menus of groups and members and opens a
member's number when it is a web address, a mail address or a file.
kobaru, the administrator's command, creates, copies, checks, exports,
prints, imports, searches and cleans up directories.]])
# dpkg-shlibdeps names the libraries the binaries link, at the versions
# their symbols need. It cannot see what they load at run time, which
# follows: Qt's SQLite driver, the SVG icon engine (the programs' pictures
# are SVG files; Qt loads it as a plug-in), the Japanese font the windows are
# laid out for and Qt's own Japanese texts. Qt's PostgreSQL driver is needed
# only for directories on a server.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
# Refuses to package without dpkg-shlibdeps and strips what dh_strip strips.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/DebianStaging.cmake)
include(CPack)
