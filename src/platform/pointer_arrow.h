// The mouse pointer as this machine draws it: a white arrow with a black
// outline, its tip (the hot spot) at the pointer position. It is painted over
// the shown picture, never into the display pages.
#pragma once

#include <cstdint>
#include <span>

namespace morv::platform {

enum class ArrowInk { none, outline, fill };

inline constexpr int arrowWidth = 11;
inline constexpr int arrowHeight = 16;

// The ink at column `x`, row `y` of the arrow, counted from the tip; none
// outside the arrow's box.
ArrowInk arrowInk(int x, int y);

inline constexpr std::uint32_t arrowOutlineArgb = 0xFF000000u;
inline constexpr std::uint32_t arrowFillArgb = 0xFFFFFFFFu;

// Paints the arrow with its tip at (tipX, tipY) into an ARGB picture of
// width by height pixels whose rows are `stride` pixels apart, clipped at
// the picture's edges on every side.
void drawPointerArrow(std::span<std::uint32_t> argb, int width, int height, std::size_t stride, int tipX, int tipY);

}  // namespace morv::platform
