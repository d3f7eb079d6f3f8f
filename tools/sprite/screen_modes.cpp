/*
 * Names, as a phrase for messages, the planar screen modes that can hold a picture of a given
 * size, in the order of their table.
 */
#include "screen_modes.h"

#include <vector>

namespace morv::spritetool {

std::string fittingModes(int width, int height) {
    std::vector<int> fits;
    for (const ScreenMode& m : planarModes) {
        if (width <= m.width && height <= m.height) {
            fits.push_back(m.number);
        }
    }
    if (fits.empty()) {
        return "no screen mode (it is larger than 640 by 480)";
    }
    std::string text = fits.size() == 1 ? "screen mode " : "screen modes ";
    for (std::size_t k = 0; k < fits.size(); ++k) {
        // Three numbers read 'a, b and c', two read 'a and b'.
        text += (k == 0 ? "" : k + 1 == fits.size() ? " and " : ", ") + std::to_string(fits[k]);
    }
    return text;
}

}  // namespace morv::spritetool
