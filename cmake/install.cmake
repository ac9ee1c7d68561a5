# Installing Walker below a prefix as a Linux game is laid out: the binary in bin/, the data
# in share/walker/ (the program looks there, ../share/walker from its own folder, when the
# data is not beside it), the menu entry, the icons and the man page where desktops and
# man(1) find them. `make uninstall` removes what install_manifest.txt lists; CPack makes
# a .deb of the same files. Everything is in the component "walker", so that the install test
# can install it elsewhere (install_manifest_walker.txt) without touching the manifest of
# `make install`.

install(TARGETS walker RUNTIME DESTINATION bin COMPONENT walker)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/walker COMPONENT walker)
install(FILES ${CMAKE_SOURCE_DIR}/dist/walker.desktop DESTINATION share/applications COMPONENT walker)
configure_file(${CMAKE_SOURCE_DIR}/dist/walker.6.in ${CMAKE_BINARY_DIR}/walker.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/walker.6 DESTINATION share/man/man6 COMPONENT walker)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/walker-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME walker.png COMPONENT walker)
endforeach()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files of the last install")

# The .deb: runtime libraries only, found by dpkg-shlibdeps from the binary's own links
# (their package names differ between releases), plus what the program loads by name.
set(WALKER_PACKAGE_CONTACT "Walker developers <walker@localhost>" CACHE STRING "The .deb's Maintainer field")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME walker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${WALKER_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D walking simulation")
set(CPACK_PACKAGE_DESCRIPTION "A man built of separate body parts walks through a textured, hilly world with trees, a house and items to pick up, steered by the keys and the mouse; non-player bodies live by hunger and warmth. Drawn by a software rasterizer of its own.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-dejavu-core")
include(CPack)
