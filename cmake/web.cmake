# The browser build (emcmake cmake, Debian's emscripten): the same game folders, with the files
# of render/ that stand on SDL2, SDL2_image, SDL2_ttf, fontconfig or GTK 3 replaced by those of
# the same name under render/web/, which stand on the page instead. The platform libraries are
# empty targets here, so that the library lines of CMakeLists.txt read the same for both.
#
# WALKER_GLYPHS names the overlay's glyph tables (a .cpp), which tools/make_glyphs.cpp writes
# natively from the font the native game draws with; WALKER_KEY_NAMES the table of key place
# names (a .cpp), which tools/make_key_names.cpp writes natively from SDL's; WALKER_HEADERS a folder holding only the
# header-only libraries (glm, nlohmann, CLI), so that no other header of /usr/include is seen.

set(WALKER_GLYPHS "" CACHE FILEPATH "The overlay's glyph table, as tools/make_glyphs.cpp writes it")
set(WALKER_KEY_NAMES "" CACHE FILEPATH "The key place names, as tools/make_key_names.cpp writes them")
set(WALKER_HEADERS "" CACHE PATH "A folder of the header-only libraries glm, nlohmann and CLI")
if(NOT EXISTS "${WALKER_GLYPHS}" OR NOT EXISTS "${WALKER_KEY_NAMES}" OR NOT IS_DIRECTORY "${WALKER_HEADERS}")
  message(FATAL_ERROR "The web build needs -DWALKER_GLYPHS=<glyph table>, -DWALKER_KEY_NAMES=<name table> "
                      "and -DWALKER_HEADERS=<folder>: build it with `make web`")
endif()
if(WALKER_TESTS OR WALKER_BENCH OR WALKER_FUZZ)
  message(FATAL_ERROR "The web build has no tests of its own: `make web-test` tests it in a browser")
endif()

foreach(target PkgConfig::SDL2 PkgConfig::FONTCONFIG PkgConfig::GTK3)
  add_library(${target} INTERFACE IMPORTED)
endforeach()
foreach(target glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WALKER_HEADERS}")
endforeach()
find_package(Threads REQUIRED)

# The threaded build (web workers on shared memory) runs only on a cross-origin isolated page;
# the page loads it there as walker-mt, and the build without threads elsewhere.
option(WALKER_WEB_THREADS "Build the browser's program with threads (walker-mt)" OFF)
if(WALKER_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()

# What the libc++ of Debian's emscripten lacks (LLVM 14), in every file.
foreach(header floating_charconv.h bit_cast.h)
  add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/render/web/compat/${header}")
endforeach()

# WebAssembly's 128-bit vectors, which every browser with threads has: the rasterizer's loops are
# vectorised as natively with SSE2.
add_compile_options(-msimd128)

# Exceptions carry the game's errors up to the start-up, as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Files of render/ that the web build leaves out, with nothing in their place: what they do
# is SDL's own bookkeeping, SDL's ways of presenting a frame (the page's Window draws on its
# canvas) or GTK's window, which the page has no need of.
set(walker_web_dropped
  render/platform/sdl_library.cpp
  render/platform/frame_presenter.cpp
  render/dialog/driver_dialog_view.cpp)

# walker_platform_sources(SOURCES-VARIABLE FOLDER): the folder's sources for the browser.
function(walker_platform_sources variable folder)
  set(sources ${${variable}})
  foreach(dropped ${walker_web_dropped})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${dropped})
  endforeach()
  string(REGEX REPLACE "^render" "render/web" web_folder ${folder})
  if(folder MATCHES "^render/" AND IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${web_folder})
    file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${web_folder}/*.cpp)
    foreach(web_source ${web_sources})
      get_filename_component(name ${web_source} NAME)
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${name})
      list(APPEND sources ${web_source})
    endforeach()
  endif()
  if(folder STREQUAL "render/platform")
    # stb_image, from Debian's emscripten, decodes the textures.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/render/web/platform/decode_bitmap.cpp
                                PROPERTIES INCLUDE_DIRECTORIES ${EMSCRIPTEN_ROOT_PATH}/third_party)
    list(APPEND sources ${WALKER_KEY_NAMES})
  endif()
  if(folder STREQUAL "render/display")
    list(APPEND sources ${WALKER_GLYPHS})
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# walker_web_page(TARGET): links TARGET as the page's program, with the data packed
# for the browser's file system at /walker, beside the program's own place /walker/walker.
function(walker_web_page target)
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','allocateUTF8']" "-sEXPORTED_FUNCTIONS=['_main','_malloc']"
    --preload-file ${CMAKE_SOURCE_DIR}/data@/walker)
  if(WALKER_WEB_THREADS)
    target_link_options(${target} PRIVATE -sPTHREAD_POOL_SIZE=16)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME walker-mt)
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data})
endfunction()
