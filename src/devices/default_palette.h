// The palette a screen mode starts with: the 16 colours of the EGA in
// attributes 0 to 15, followed by the rest of the VGA's 256-colour default
// (a grey ramp, then the hue ring at three intensities and saturations).
#pragma once

#include "platform/host.h"

namespace morv::devices {

const platform::Palette& defaultPalette();

}  // namespace morv::devices
