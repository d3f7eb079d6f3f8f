// The display adapter's colours as the window shows them, each 6-bit
// component widened to 8 bits (platform/display_colours.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/display_colours.h"
#include "platform/host.h"

namespace morv::platform {

std::uint32_t argbOf(const Rgb6& colour);

// One ARGB value per attribute.
std::array<std::uint32_t, 256> argbPalette(const Palette& palette);

// The attributes of a width by height picture (row by row) turned into ARGB
// pixels, written into rows `stride` pixels apart.
void convertToArgb(std::span<const std::uint8_t> attributes, int width, int height, const Palette& palette,
                   std::span<std::uint32_t> argb, std::size_t stride);

}  // namespace morv::platform
