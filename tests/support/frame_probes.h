// What end-to-end tests look for in a frame of the editor screen.
#pragma once

#include <string>

#include "platform/headless/headless_host.h"

namespace morv::testing {

// `text` filled with blanks to `width` characters, as a text row reads.
inline std::string padded(std::string text, std::size_t width = 80) {
    text.resize(width, ' ');
    return text;
}

// Every inside pixel of grid cell (c, r) has `attribute`.
inline bool cellFilled(const platform::Snapshot& s, int c, int r, int attribute) {
    for (int y = 1; y <= 4; ++y) {
        for (int x = 1; x <= 4; ++x) {
            if (s.pixel(150 + 5 * c + x, 50 + 5 * r + y) != attribute) {
                return false;
            }
        }
    }
    return true;
}

// The cursor outline (attribute 2 exclusive-or-ed onto the yellow grid
// lines: light red) around grid cell (c, r).
inline bool outlineAt(const platform::Snapshot& s, int c, int r) {
    const int x = 150 + 5 * c;
    const int y = 50 + 5 * r;
    for (int i = 0; i <= 5; ++i) {
        if (s.pixel(x + i, y) != 12 || s.pixel(x + i, y + 5) != 12 || s.pixel(x, y + i) != 12 ||
            s.pixel(x + 5, y + i) != 12) {
            return false;
        }
    }
    return true;
}

}  // namespace morv::testing
