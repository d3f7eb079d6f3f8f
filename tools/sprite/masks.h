// Drawing a sprite over any background with one colour see-through, as a
// game does with two image blocks: PUT the mask with AND (colour 15 keeps
// the background, 0 clears it), then the sprite with OR (its see-through
// cells are 0 and change nothing).
#pragma once

#include <span>
#include <vector>

#include "spritefile/sprite_pixels.h"

namespace morv::spritetool {

struct MaskPair {
    spritefile::SpritePixels mask;    // 15 where the sprite's cell is the see-through colour, else 0
    spritefile::SpritePixels sprite;  // the sprite with its see-through cells 0
};

MaskPair maskPair(const spritefile::SpritePixels& sprite, int seeThrough);

// Whether `mask` and `sprite` look like such a pair: the same size, the mask
// only of colours 0 and 15 with both in it, and the sprite 0 wherever the
// mask is 15. This is how a loader program tells a pair from two frames.
bool looksLikeMaskPair(const spritefile::SpritePixels& mask, const spritefile::SpritePixels& sprite);

// For each record, whether it is the mask of a pair with the next one; a
// record is in at most one pair, taken from the first.
std::vector<bool> maskPairStarts(std::span<const spritefile::SpritePixels> records);

}  // namespace morv::spritetool
