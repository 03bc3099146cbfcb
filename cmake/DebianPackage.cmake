# The Debian package: `cpack -G DEB` in a build folder makes
# screenshow_VERSION_ARCH.deb from what `cmake --install` puts in place,
# under /usr. The version is the project's.

# The licence and the changelog, in share/doc/screenshow as Debian has them:
# the copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE; the changelog (CHANGELOG, in Debian's format, since this
# is a native package) compressed as changelog.gz. Its newest entry must name
# the project's version.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^screenshow \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG's newest entry is '${changelog_head}', not version ${PROJECT_VERSION} of project()")
endif()

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX MATCH "Copyright \\(c\\) [^\n]*" licence_copyright "${licence_text}")
string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" licence_terms "${licence_text}")
string(REGEX REPLACE "\n+$" "" licence_terms "${licence_terms}")
# Continuation lines begin with a space; an empty line is written " .".
string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " licence_terms "${licence_terms}")
string(REPLACE "Copyright (c) " "" licence_holders "${licence_copyright}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: screenshow

Files: *
Copyright: ${licence_holders}
License: Expat

License: Expat
 ${licence_terms}
")

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${PROJECT_SOURCE_DIR}/CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME screenshow)
set(CPACK_PACKAGE_VENDOR "screenshow developers")
set(CPACK_PACKAGE_CONTACT "screenshow developers <screenshow@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-style 80x25 screen images in a Linux terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Two text-mode programs and a tool for screen images of 80 x 25 text
cells, each a code page 437 character and a colour attribute, stored in a
small run-length format. demo plays a slide show of built-in images,
viewer shows the screen images of the current directory, and scrtool
inspects, converts and makes them (text sources, ANSI art, PNG pictures).
Sample images are in /usr/share/screenshow/samples.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link come from dpkg-shlibdeps; scrtool
# png reads its fonts from fonts-pc.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-pc)
# Debian's manual pages are compressed; a check that the dependencies were
# computed rather than silently left out.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackageStage.cmake)

include(CPack)
