# The Debian package: cpack -G DEB in a build folder makes
# morvantilux_VERSION_ARCH.deb of everything install() puts in place, with
# its dependencies on the shared libraries read from the binaries by
# dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME morvantilux)
set(CPACK_PACKAGE_VENDOR "the MORVANTILUX developers")
set(CPACK_PACKAGE_CONTACT "${MORV_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
MORVANTILUX paints sprites of up to 90 by 49 cells in the 16 colours of a
PC display: the cells of an enlarged grid with the keyboard cursor and the
space bar or with the mouse, with a 1:1 preview beside the grid. It saves
a sprite as a memory-image file that a game program loads into an integer
array and draws as an image block.
.
The companion command morvantilux-sprite tells what a sprite file holds
and converts it to and from PNG pictures and source text.")

include(CPack)
