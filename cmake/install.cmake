# Installing Walker below a prefix as a Linux game is laid out. Below a system prefix (/usr,
# /usr/local) it goes where Debian puts games: the binary in games/, the data in
# share/games/walker; below any other prefix (a home folder's .local) in bin/ and share/walker,
# so that ~/.local/bin on the PATH finds it. The program finds its data from its own folder in
# either place. The menu entry, the icons, the man page and the documentation go where desktops,
# man(1) and Debian look for them. Everything is in the component "walker", so that the install
# test can install it elsewhere (install_manifest_walker.txt) without touching the manifest of
# `make install`. `make uninstall` removes what the manifest lists and the folders that the
# install made; CPack makes a .deb of the same files.

if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
  set(walker_default_bindir games)
  set(walker_default_datadir share/games/walker)
else()
  set(walker_default_bindir bin)
  set(walker_default_datadir share/walker)
endif()
# Set either on the command line to choose another place; by default they follow the prefix.
if(NOT DEFINED CACHE{WALKER_INSTALL_BINDIR})
  set(WALKER_INSTALL_BINDIR ${walker_default_bindir})
endif()
if(NOT DEFINED CACHE{WALKER_INSTALL_DATADIR})
  set(WALKER_INSTALL_DATADIR ${walker_default_datadir})
endif()
set(walker_docdir share/doc/walker)

# The folders an install may make, relative to the prefix, for `make uninstall` to remove again
# when they are left empty. Recorded at install time, before the first file is written.
file(GLOB_RECURSE walker_data_files LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(walker_install_folders ${WALKER_INSTALL_BINDIR} ${WALKER_INSTALL_DATADIR} share/applications share/man/man6
                           ${walker_docdir})
foreach(entry IN LISTS walker_data_files)
  if(IS_DIRECTORY ${entry})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/data ${entry})
    list(APPEND walker_install_folders ${WALKER_INSTALL_DATADIR}/${relative})
  endif()
endforeach()
foreach(size 48 128 256)
  list(APPEND walker_install_folders share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "
  set(WALKER_INSTALL_FOLDERS \"${walker_install_folders}\")
  set(WALKER_FOLDER_RECORD_STEM \"${CMAKE_BINARY_DIR}/install_folders\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/record_install_folders.cmake\")"
  COMPONENT walker)

install(TARGETS walker RUNTIME DESTINATION ${WALKER_INSTALL_BINDIR} COMPONENT walker)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${WALKER_INSTALL_DATADIR} COMPONENT walker)
install(FILES ${CMAKE_SOURCE_DIR}/dist/walker.desktop DESTINATION share/applications COMPONENT walker)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/walker-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME walker.png COMPONENT walker)
endforeach()

# The man page and the changelog are installed compressed, as Debian's policy wants: gzip -n
# leaves out the name and time, so that the same sources give the same package.
find_program(WALKER_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/dist/walker.6.in ${CMAKE_BINARY_DIR}/walker.6 @ONLY)
set(walker_compressed "")
foreach(pair "walker.6|${CMAKE_BINARY_DIR}/walker.6" "changelog|${CMAKE_SOURCE_DIR}/dist/changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/compressed/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND ${WALKER_GZIP} -9 -n -c ${source} > ${CMAKE_BINARY_DIR}/compressed/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND walker_compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
endforeach()
add_custom_target(walker_compressed_docs ALL DEPENDS ${walker_compressed})
install(FILES ${CMAKE_BINARY_DIR}/compressed/walker.6.gz DESTINATION share/man/man6 COMPONENT walker)
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz ${CMAKE_SOURCE_DIR}/dist/copyright
        DESTINATION ${walker_docdir} COMPONENT walker)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DFOLDER_RECORD=${CMAKE_BINARY_DIR}/install_folders.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files and folders of the last install")

# The .deb: runtime libraries only, found by dpkg-shlibdeps from the binary's own links
# (their package names differ between releases), plus what the program loads by name.
set(WALKER_PACKAGE_MAINTAINER "Walker maintainers <maintainers@users.noreply.c-seed-a97601fc.example>"
    CACHE STRING "The .deb's Maintainer field: a name and a mail address that reaches the maintainers")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME walker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${WALKER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WALKER_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D walking simulation")
# The long description below the summary, wrapped as Debian's control files want it (CPack
# indents each line).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A man built of separate body parts walks through a textured, hilly world
with thirty trees, a house and items to pick up, steered by the keys and
the mouse. Non-player bodies live by hunger and warmth: they walk to food
and clothing, pick it up, eat and dress. The world is drawn by a software
rasterizer of the game's own, on one core or on all of them.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-dejavu-core")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
# Once CPack has staged the files, before it packs them, the binary is stripped as Debian strips
# its own, and the lintian overrides are added: they belong to the .deb alone.
find_program(WALKER_STRIP strip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/dist/lintian-overrides.in ${CMAKE_BINARY_DIR}/lintian-overrides/walker @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/finish_staged_package.cmake.in ${CMAKE_BINARY_DIR}/finish_staged_package.cmake
               @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/finish_staged_package.cmake)
include(CPack)
