# The window's own icon: the icon sprite drawn into a generated source of the
# SDL host at build time (never committed), 64 by 64 pixels like the
# hicolor icon of that size.
set(MORV_ICON_SPRITE ${CMAKE_SOURCE_DIR}/data/icon/morvantilux.spr)
add_executable(morv_icon_pixels ${CMAKE_SOURCE_DIR}/tools/icon/icon_pixels.cpp)
target_link_libraries(morv_icon_pixels PRIVATE morv_pngread morv_spritefile morv_warnings)
set(MORV_WINDOW_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(OUTPUT ${MORV_WINDOW_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND morv_icon_pixels ${MORV_ICON_SPRITE} 4 ${MORV_WINDOW_ICON_SOURCE}
  DEPENDS morv_icon_pixels ${MORV_ICON_SPRITE} VERBATIM)
