# Run at install time, before the first file is written: notes which of the folders the install
# may make (WALKER_INSTALL_FOLDERS, relative to the prefix, and the folders above them) do not
# exist yet, in WALKER_FOLDER_RECORD_STEM.txt (or _COMPONENT.txt for one component's install),
# so that `make uninstall` removes them again once they are empty, and no other folder. A second
# install into the same prefix keeps what the first one noted. A staged install (DESTDIR, as
# CPack makes one) notes nothing: its folders are the stager's.
if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(CMAKE_INSTALL_COMPONENT)
  set(record "${WALKER_FOLDER_RECORD_STEM}_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(record "${WALKER_FOLDER_RECORD_STEM}.txt")
endif()
set(made "")
if(EXISTS "${record}")
  file(STRINGS "${record}" made)
endif()
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
foreach(relative IN LISTS WALKER_INSTALL_FOLDERS)
  set(folder "${prefix}/${relative}")
  while(NOT IS_DIRECTORY "${folder}")
    list(APPEND made "${folder}")
    get_filename_component(parent "${folder}" DIRECTORY)
    if(parent STREQUAL folder)
      break()
    endif()
    set(folder "${parent}")
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" text)
file(WRITE "${record}" "${text}\n")
