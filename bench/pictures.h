// The pictures the benchmarks work on: 90 by 49 sprites, the largest the
// editor takes, among them the README's walk cycle (tools/sprite/examples).
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "spritefile/sprite_pixels.h"

namespace morv::bench {

constexpr int columns = 90;
constexpr int rows = 49;

// A 90 by 49 frame with the colour colourAt(column, row) in each cell.
template <typename ColourAt>
spritefile::SpritePixels picture(ColourAt colourAt) {
    spritefile::SpritePixels p{columns, rows, {}};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            p.attributes.push_back(static_cast<std::uint8_t>(colourAt(c, r) & 0x0F));
        }
    }
    return p;
}

// Frame `frame` (1 to 4) of the README's walk cycle, repeated over the grid:
// a sprite as users draw them, runs of a few cells to a whole row.
inline spritefile::SpritePixels walk(int frame) {
    const std::string path = std::string(MORV_EXAMPLES) + "/walk-" + std::to_string(frame) + ".txt";
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    if (lines.empty()) throw std::runtime_error("no picture in " + path);
    return picture([&](int c, int r) {
        const std::string& line = lines[static_cast<std::size_t>(r) % lines.size()];
        return std::stoi(std::string(1, line[static_cast<std::size_t>(c) % line.size()]), nullptr, 16);
    });
}

}  // namespace morv::bench
