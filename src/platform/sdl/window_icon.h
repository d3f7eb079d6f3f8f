// The project's icon (data/icon/morvantilux.spr) as the window's own, the
// same picture as the desktop's 64 by 64 icon. Its pixels are generated at
// build time (tools/icon/icon_pixels.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace morv::platform {

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> argb;  // rows top first
};

WindowIcon windowIcon();

}  // namespace morv::platform
