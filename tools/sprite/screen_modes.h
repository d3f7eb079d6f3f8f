// The screen modes of 16 colours in which an image record is drawn as it
// is: four bit planes, the layout the editor captures.
#pragma once

#include <string>

namespace morv::spritetool {

struct ScreenMode {
    int number;
    int width;
    int height;
};

inline constexpr ScreenMode planarModes[] = {{7, 320, 200}, {8, 640, 200}, {9, 640, 350}, {12, 640, 480}};

// "screen modes 7, 8, 9 and 12", "screen mode 12", or "no screen mode (it
// is larger than 640 by 480)": the modes whose screen holds the image.
std::string fittingModes(int width, int height);

}  // namespace morv::spritetool
