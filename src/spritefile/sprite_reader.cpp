/*
 * Reads a sprite file into memory and decodes it, so the caller gets the bytes with their info or
 * one line of error. The path variant adds the reading and its failures, then hands on to the
 * check for bytes already in memory.
 */
#include "spritefile/sprite_reader.h"

#include "spritefile/input_file.h"

namespace morv::spritefile {

namespace {

SpriteFileRead refused(std::string why) {
    SpriteFileRead result;
    result.error = std::move(why);
    return result;
}

// The limit is written out here, so the text must follow maxSpriteFileSize when that changes.
constexpr const char* tooLarge = "larger than any sprite file (at most 65542 bytes)";

}  // namespace

SpriteFileRead checkSpriteFile(std::vector<std::uint8_t> bytes) {
    if (bytes.size() > maxSpriteFileSize) {
        return refused(tooLarge);
    }
    const DecodeResult decoded = decodeSpriteFile(bytes);
    if (!decoded.ok()) {
        return refused("not a sprite file: " + decoded.message);
    }
    SpriteFileRead result;
    result.info = decoded.info;
    // Moved only after the decoding, which reads this buffer.
    result.bytes = std::move(bytes);
    return result;
}

SpriteFileRead readSpriteFile(const std::string& path) {
    InputFile input = readInputFile(path, maxSpriteFileSize);
    if (input.tooLarge) {
        return refused(tooLarge);
    }
    if (!input.ok()) {
        return refused(cannotBeRead(input));
    }
    return checkSpriteFile(std::move(input.bytes));
}

}  // namespace morv::spritefile
