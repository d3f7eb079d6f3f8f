# The glyphs come from Debian's console fonts (package console-setup-linux),
# turned into a generated source in the build tree at build time.
set(MORV_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "Directory of the PSF console fonts")
set(font_args)
set(font_inputs)
foreach(height 8 14 16)
  set(gz ${MORV_CONSOLE_FONTS}/Lat15-VGA${height}.psf.gz)
  if(NOT EXISTS ${gz})
    message(FATAL_ERROR "${gz} is missing: install the Debian package console-setup-linux")
  endif()
  set(psf ${CMAKE_BINARY_DIR}/generated/Lat15-VGA${height}.psf)
  add_custom_command(OUTPUT ${psf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND sh -c "gzip -dc '${gz}' > '${psf}'"
    DEPENDS ${gz} VERBATIM)
  list(APPEND font_args ${height}=${psf})
  list(APPEND font_inputs ${psf})
endforeach()

# A cross build (the web page) brings a generator built for this machine.
if(NOT MORV_FONT_GENERATOR)
  add_executable(morv_psf_to_cpp ${CMAKE_SOURCE_DIR}/tools/fontgen/psf_to_cpp.cpp)
  target_link_libraries(morv_psf_to_cpp PRIVATE morv_warnings)
  set(MORV_FONT_GENERATOR morv_psf_to_cpp)
endif()
set(MORV_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
add_custom_command(OUTPUT ${MORV_FONT_SOURCE}
  COMMAND ${MORV_FONT_GENERATOR} ${MORV_FONT_SOURCE} ${font_args}
  DEPENDS ${MORV_FONT_GENERATOR} ${font_inputs} VERBATIM)
