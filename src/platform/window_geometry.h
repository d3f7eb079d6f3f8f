// Where the picture sits in a window: the display's 4:3 shape, as large as
// the window allows, centred, with bars on the two spare sides. Every screen
// mode fills the same 4:3 area, so mode 9's pixels are taller than wide.
#pragma once

#include "platform/host.h"

namespace morv::platform {

// The picture's rectangle in a window (or drawable) of the given size.
PixelRect letterbox(int windowWidth, int windowHeight);

// The frame pixel under window position (x, y), for a frame of
// frameWidth by frameHeight shown in `picture`. Positions over the bars
// give coordinates outside the frame (negative, or beyond the last pixel),
// as a pointer dragged there reports them.
PixelPoint windowToFrame(const PixelRect& picture, int frameWidth, int frameHeight, int x, int y);

}  // namespace morv::platform
