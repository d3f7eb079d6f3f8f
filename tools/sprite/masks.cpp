/*
 * Splits a sprite into a mask and a sprite for AND and OR, and recognises such pairs again from
 * their pixels alone.
 */
#include "masks.h"

#include <algorithm>

namespace morv::spritetool {

namespace {
constexpr std::uint8_t keeps = 15;  // all four planes set: AND keeps the background
}

MaskPair maskPair(const spritefile::SpritePixels& sprite, int seeThrough) {
    // Both halves start as copies, which gives them the sprite's size; the loop then replaces the
    // whole mask.
    MaskPair pair{sprite, sprite};
    for (std::size_t k = 0; k < sprite.attributes.size(); ++k) {
        const bool through = sprite.attributes[k] == seeThrough;
        pair.mask.attributes[k] = through ? keeps : 0;
        if (through) {
            pair.sprite.attributes[k] = 0;
        }
    }
    return pair;
}

bool looksLikeMaskPair(const spritefile::SpritePixels& mask, const spritefile::SpritePixels& sprite) {
    if (mask.width != sprite.width || mask.height != sprite.height) {
        return false;
    }
    const auto& m = mask.attributes;
    // Both colours must occur: without the test for 15, an all-0 record would pair with any
    // neighbour of its size.
    if (!std::all_of(m.begin(), m.end(), [](std::uint8_t a) { return a == 0 || a == keeps; }) ||
        std::find(m.begin(), m.end(), keeps) == m.end() || std::find(m.begin(), m.end(), 0) == m.end()) {
        return false;
    }
    for (std::size_t k = 0; k < m.size(); ++k) {
        if (m[k] == keeps && sprite.attributes[k] != 0) {
            return false;
        }
    }
    return true;
}

std::vector<bool> maskPairStarts(std::span<const spritefile::SpritePixels> records) {
    std::vector<bool> starts(records.size(), false);
    for (std::size_t k = 0; k + 1 < records.size(); ++k) {
        if (looksLikeMaskPair(records[k], records[k + 1])) {
            starts[k] = true;
            // The partner cannot start a pair of its own, so of three records that match in a
            // chain only the first is marked.
            ++k;
        }
    }
    return starts;
}

}  // namespace morv::spritetool
