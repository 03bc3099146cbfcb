# The Debian package: `cpack -G DEB` in a build folder makes
# screenshow_VERSION_ARCH.deb from what `cmake --install` puts in place,
# under /usr. The version is the project's.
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
