// The pixels of a sprite as attributes, one byte a pixel, from a sprite file
// or from a picture; and the data a save writes for one sprite or several
// (the frames of an animation, saved as records back to back).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spritefile/sprite_file.h"

namespace morv::spritefile {

// Where a cut-short file has no pixel: a pixel is there only when all four
// of its plane bits are in the file.
inline constexpr std::uint8_t missingPixel = 16;

// The largest sprite the editor makes, and how messages name it.
inline constexpr int maxSpriteWidth = 90;
inline constexpr int maxSpriteHeight = 49;
inline std::string maxSpriteSize(const char* between = " by ") {
    return std::to_string(maxSpriteWidth) + between + std::to_string(maxSpriteHeight);
}

struct SpritePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> attributes;  // 0 to 15, or missingPixel; rows top first

    std::uint8_t at(int i, int j) const {
        return attributes[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)];
    }
    // Only a file cut short by an older editor has missing pixels; they are
    // always the last ones, row by row.
    std::size_t missingPixels() const;

    friend bool operator==(const SpritePixels&, const SpritePixels&) = default;
};

// The pixels of record `k` of a file that decodeSpriteFile accepted.
SpritePixels recordPixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info, std::size_t k);
// Of its first record.
SpritePixels spritePixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info);
// Of every record, in order.
std::vector<SpritePixels> allRecordPixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info);

// What a cut-short sprite lacks, as words for a message: "its bottom row",
// "its bottom 4 rows", "the last pixel of its bottom row", "its bottom 2 rows
// and the last 3 pixels of the row above"; `plural` tells the verb's number.
struct MissingPart {
    std::string words;
    bool plural = false;
};
MissingPart missingPart(int width, std::size_t missingPixels);
inline MissingPart missingPart(const SpritePixels& s) { return missingPart(s.width, s.missingPixels()); }
// "its bottom row is missing", "its bottom 4 rows are missing".
std::string missingSentence(const SpritePixels& sprite);

// The data a save writes for these frames: a single frame exactly as the
// editor has always saved a sprite (savedData: its record, then zeros up to
// the cell count); several as their records back to back, the first at word
// 0, with nothing after the last. Frames may differ in size (a file made by
// `pack`); an editor's frames all have one.
std::vector<std::uint8_t> framesData(std::span<const SpritePixels> frames);

}  // namespace morv::spritefile
