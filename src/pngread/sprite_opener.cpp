/*
 * Opens a sprite file or a PNG as one result that holds either an error or a sprite with notes on
 * what was altered or left out. A path is first read into memory under a size limit; the signature
 * of the bytes then chooses between the sprite file reader and the PNG reader. Only the sprite
 * file branch can yield later frames.
 */
#include "pngread/sprite_opener.h"

#include <algorithm>

#include "pngread/png_decode.h"
#include "pngread/png_reader.h"
#include "spritefile/input_file.h"
#include "spritefile/sprite_pixels.h"
#include "spritefile/sprite_reader.h"

namespace morv::pngread {

namespace {

OpenedSprite refused(std::string why) {
    OpenedSprite result;
    result.error = std::move(why);
    return result;
}

std::string tooLarge() {
    return "far too large for a sprite file or a PNG of at most " + spritefile::maxSpriteSize() + " pixels";
}

std::string sizeText(int width, int height) { return std::to_string(width) + " by " + std::to_string(height); }

OpenedSprite fromSpriteFile(std::vector<std::uint8_t> bytes) {
    const spritefile::SpriteFileRead file = spritefile::checkSpriteFile(std::move(bytes));
    if (!file.ok()) {
        return refused(file.error);
    }
    const spritefile::SpriteFileInfo& info = file.info;
    // The tool reads any size a file can hold; the editor's grid has room
    // for the sizes it makes.
    if (info.width > spritefile::maxSpriteWidth || info.height > spritefile::maxSpriteHeight) {
        return refused("the sprite is " + sizeText(info.width, info.height) + " pixels; the editor takes at most " +
                       spritefile::maxSpriteSize());
    }
    OpenedSprite result;
    result.sprite = spritefile::spritePixels(file.bytes, info);
    if (result.sprite.missingPixels() > 0) {
        // The note is built from the sprite as it was read, ahead of the replacement below: once
        // missing pixels are set to 0 they cannot be told from pixels that really have colour 0.
        result.notes.push_back({"note", "cut short by an older editor; " + spritefile::missingSentence(result.sprite) +
                                            " and come up in colour 0"});
        std::replace(result.sprite.attributes.begin(), result.sprite.attributes.end(), spritefile::missingPixel,
                     std::uint8_t{0});
    }
    // Returning here leaves laterFrames empty, so frames() gives just the first record even when
    // some of the later ones happen to share its size.
    if (!info.sameSizes()) {
        result.mixedSizes = true;
        result.notes.push_back({"warning", "its " + std::to_string(info.records.size()) +
                                               " records are not all of one size; only the first, " +
                                               sizeText(info.width, info.height) + " pixels, is opened"});
        return result;
    }
    // Record 0 is already in result.sprite, so the count starts at 1: a file of three records
    // gives the sprite and two later frames.
    for (std::size_t k = 1; k < info.records.size(); ++k) {
        result.laterFrames.push_back(spritefile::recordPixels(file.bytes, info, k));
    }
    return result;
}

}  // namespace

// Builds a new list of copies, so changing it does not touch this object. It has one element more
// than laterFrames, and so is not empty even when the file was refused.
std::vector<spritefile::SpritePixels> OpenedSprite::frames() const {
    std::vector<spritefile::SpritePixels> all{sprite};
    all.insert(all.end(), laterFrames.begin(), laterFrames.end());
    return all;
}

OpenedSprite openSpriteBytes(std::vector<std::uint8_t> bytes) {
    // Bytes without the signature go to the sprite file reader whatever they are, so a text file,
    // say, is judged by checkSpriteFile and gets its error.
    if (!hasPngSignature(bytes)) {
        return fromSpriteFile(std::move(bytes));
    }
    PngSpriteRead png = pngSprite(bytes);
    if (!png.ok()) {
        return refused(png.error);
    }
    OpenedSprite result;
    result.sprite = std::move(png.sprite);
    if (!png.warning.empty()) {
        result.notes.push_back({"warning", png.warning});
    }
    return result;
}

OpenedSprite openSprite(const std::string& path) {
    // The kind of file is unknown until its bytes are read, so the PNG limit serves for sprite
    // files too.
    spritefile::InputFile input = spritefile::readInputFile(path, maxPngFileSize);
    if (input.tooLarge) {
        return refused(tooLarge());
    }
    if (!input.ok()) {
        return refused(spritefile::cannotBeRead(input));
    }
    return openSpriteBytes(std::move(input.bytes));
}

std::optional<std::string> refusalOfSize(std::uint64_t bytes) {
    // The limit itself is allowed: 16777216 bytes pass and 16777217 are refused.
    if (bytes <= maxPngFileSize) {
        return std::nullopt;
    }
    return tooLarge();
}

}  // namespace morv::pngread
