// A sprite file's data as text to paste into a game program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "spritefile/sprite_file.h"

namespace morv::spritetool {

// A C identifier made from a file name: its last component, with every
// character that cannot be in an identifier turned into '_'.
std::string cIdentifier(std::string_view fileName);

// `static const unsigned char NAME[L] = { ... };` of the data bytes.
std::string cArraySource(std::string_view fileName, std::span<const std::uint8_t> data,
                         const spritefile::SpriteFileInfo& info);

// DATA lines of the 16-bit words an integer array holds once the data are
// loaded into it: word k is byte 2k plus 256 times byte 2k + 1, as a signed
// value; an odd last byte makes a word with high byte 0.
std::string dataLinesSource(std::string_view fileName, std::span<const std::uint8_t> data,
                            const spritefile::SpriteFileInfo& info);
// The DATA statements alone, ten words to a line.
std::string dataStatements(std::span<const std::uint8_t> data);

// What the data hold, in a few words (for a comment line).
std::string describeData(const spritefile::SpriteFileInfo& info);

// The last component of a path.
std::string lastComponent(std::string_view path);
// The text with every control character made '?', so that it cannot end a
// comment line.
std::string printable(std::string_view text);

}  // namespace morv::spritetool
