// A program for a BASIC of the family the sprite file comes from that loads
// the file into an integer array and draws every record, in screen mode 12:
// what a game's own loader looks like, ready to run as it stands.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "palette_file.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace morv::spritetool {

struct LoaderSource {
    std::string fileName;  // as given; BLOAD names its last component
    std::span<const std::uint8_t> data;
    const spritefile::SpriteFileInfo* info = nullptr;
    std::span<const spritefile::SpritePixels> records;  // the pixels of every record, for telling mask pairs
    bool dataLines = false;                             // DATA statements and READ in place of BLOAD: no file needed
    std::optional<Levels> palette;
    std::string paletteName;  // as messages name it
};

struct LoaderProgram {
    std::string text;
    std::string error;  // a file name no string of the program can hold

    bool ok() const { return error.empty(); }
};

// The program: SCREEN 12; the PALETTE statements of the palette; a DIM of
// exactly the data's words, ceil(L / 2); the data loaded (DEF SEG and BLOAD
// at the array's own place, or READ from DATA lines); then one PUT per
// record at a place of its own (PSET, or AND and then OR for a mask and its
// sprite), each under a comment naming the record; last a wait for a key.
LoaderProgram loaderProgram(const LoaderSource& source);

// Screen mode 12, where the program draws.
inline constexpr int loaderScreenWidth = 640;
inline constexpr int loaderScreenHeight = 480;

}  // namespace morv::spritetool
