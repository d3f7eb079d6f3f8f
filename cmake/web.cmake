# What the web page's build needs beside the compiler: zlib and libpng for
# the companion tool's PNG writer, compiled from Debian's sources (which the
# configure fetches into build/debian-src with scripts/web_sources.sh when
# they are not there yet; nothing is fetched while building), and the font
# generator built for this machine, because it runs during the build.
set(MORV_DEBIAN_SOURCES ${CMAKE_SOURCE_DIR}/build/debian-src CACHE PATH "Unpacked Debian sources of zlib and libpng")
function(morv_find_debian_sources)
  file(GLOB zlib LIST_DIRECTORIES true ${MORV_DEBIAN_SOURCES}/zlib-*)
  file(GLOB png LIST_DIRECTORIES true ${MORV_DEBIAN_SOURCES}/libpng1.6-*)
  list(FILTER zlib EXCLUDE REGEX "\\.(tar|dsc)")
  list(FILTER png EXCLUDE REGEX "\\.(tar|dsc)")
  set(zlib_dir "${zlib}" PARENT_SCOPE)
  set(png_dir "${png}" PARENT_SCOPE)
endfunction()
morv_find_debian_sources()
if((NOT zlib_dir OR NOT png_dir) AND MORV_DEBIAN_SOURCES STREQUAL "${CMAKE_SOURCE_DIR}/build/debian-src")
  execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/web_sources.sh RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "scripts/web_sources.sh could not fetch the Debian sources of zlib and libpng (above)")
  endif()
  morv_find_debian_sources()
endif()
if(NOT zlib_dir OR NOT png_dir)
  message(FATAL_ERROR "The Debian sources of zlib and libpng are missing in ${MORV_DEBIAN_SOURCES}: "
                      "run scripts/web_sources.sh")
endif()

set(zlib_sources adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c inffast.c
  inflate.c inftrees.c trees.c uncompr.c zutil.c)
list(TRANSFORM zlib_sources PREPEND ${zlib_dir}/)
add_library(morv_web_zlib STATIC ${zlib_sources})
target_include_directories(morv_web_zlib SYSTEM PUBLIC ${zlib_dir})
target_compile_definitions(morv_web_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(morv_web_zlib PRIVATE -w)

# libpng's configuration header as its own build would make it by default.
set(png_config ${CMAKE_BINARY_DIR}/generated/png/pnglibconf.h)
configure_file(${png_dir}/scripts/pnglibconf.h.prebuilt ${png_config} COPYONLY)
set(png_sources png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c
  pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
list(TRANSFORM png_sources PREPEND ${png_dir}/)
add_library(morv_web_png STATIC ${png_sources})
target_include_directories(morv_web_png SYSTEM PUBLIC ${png_dir} ${CMAKE_BINARY_DIR}/generated/png)
target_compile_definitions(morv_web_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_POWERPC_VSX_OPT=0 PNG_INTEL_SSE_OPT=0
  PNG_MIPS_MSA_OPT=0)
target_compile_options(morv_web_png PRIVATE -w)
target_link_libraries(morv_web_png PUBLIC morv_web_zlib)
add_library(PNG::PNG ALIAS morv_web_png)

# The font generator, for this machine.
find_program(MORV_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(MORV_FONT_GENERATOR ${CMAKE_BINARY_DIR}/host-tools/psf_to_cpp)
add_custom_command(OUTPUT ${MORV_FONT_GENERATOR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
  COMMAND ${MORV_HOST_CXX} -std=c++20 -O1 -o ${MORV_FONT_GENERATOR} ${CMAKE_SOURCE_DIR}/tools/fontgen/psf_to_cpp.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/fontgen/psf_to_cpp.cpp VERBATIM)

# Debian's emcc runs its JavaScript passes with node, which finds Debian's
# JavaScript modules (acorn) only when told where they are.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()

# The program's waits are Asyncify sleeps, and its endings and errors are
# exceptions that cross them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
