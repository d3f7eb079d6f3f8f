/*
 * Unpacks the records of a decoded sprite file into one attribute byte a pixel, words what a
 * cut-short sprite lacks, and packs frames back into save data. The reading functions all go
 * through recordPixels and trust the SpriteFileInfo, which must come from decoding the same bytes.
 */
#include "spritefile/sprite_pixels.h"

#include <algorithm>

#include "spritefile/image_record.h"

namespace morv::spritefile {

std::size_t SpritePixels::missingPixels() const {
    return static_cast<std::size_t>(std::count(attributes.begin(), attributes.end(), missingPixel));
}

// `k` is not checked and must be below info.records.size().
SpritePixels recordPixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info, std::size_t k) {
    const RecordPlace& place = info.records[k];
    // Runs to the end of the data, not of the record, so its size tells below which bytes the file
    // really has.
    const auto record = spriteFileData(file).subspan(place.offset);
    SpritePixels sprite;
    sprite.width = place.width;
    sprite.height = place.height;
    sprite.attributes.resize(static_cast<std::size_t>(place.width) * static_cast<std::size_t>(place.height));
    const std::size_t strip = stripBytes(place.width);
    auto pixel = sprite.attributes.begin();
    for (int j = 0; j < place.height; ++j) {
        // Plane 3 comes last in a row: a pixel is whole when its byte is there.
        const std::size_t planeThree = 4 + (static_cast<std::size_t>(j) * 4 + 3) * strip;
        for (int i = 0; i < place.width; ++i) {
            // For 9 by 3 pixels in 27 data bytes, the last row's plane 3 starts at 26: pixels 0 to
            // 7 are there, pixel 8 would need byte 27 and is missing.
            const bool there = planeThree + static_cast<std::size_t>(i) / 8 < record.size();
            *pixel++ = there ? recordPixel(record, place.width, i, j) : missingPixel;
        }
    }
    return sprite;
}

SpritePixels spritePixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info) {
    return recordPixels(file, info, 0);
}

std::vector<SpritePixels> allRecordPixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info) {
    std::vector<SpritePixels> all;
    all.reserve(info.records.size());
    for (std::size_t k = 0; k < info.records.size(); ++k) {
        all.push_back(recordPixels(file, info, k));
    }
    return all;
}

MissingPart missingPart(int spriteWidth, std::size_t missing) {
    const auto width = static_cast<std::size_t>(spriteWidth);
    // Missing pixels are the last ones, so the quotient is whole bottom rows and the remainder
    // lies in the row above: 23 at width 10 is 2 rows and 3 pixels. The test for 0 avoids a
    // division by zero.
    const std::size_t rows = width == 0 ? 0 : missing / width;
    const std::size_t pixels = width == 0 ? 0 : missing % width;
    const std::string rowWords = rows == 1 ? "its bottom row" : "its bottom " + std::to_string(rows) + " rows";
    const std::string pixelWords = pixels == 1 ? "the last pixel" : "the last " + std::to_string(pixels) + " pixels";
    if (pixels == 0) {
        return {rowWords, rows != 1};
    }
    if (rows == 0) {
        return {pixelWords + " of its bottom row", pixels != 1};
    }
    return {rowWords + " and " + pixelWords + " of the row above", true};
}

std::string missingSentence(const SpritePixels& sprite) {
    const MissingPart part = missingPart(sprite);
    return part.words + (part.plural ? " are missing" : " is missing");
}

std::vector<std::uint8_t> framesData(std::span<const SpritePixels> frames) {
    // Only this path pads: an 8 by 5 frame alone gives 40 bytes, but 24 as one of several.
    if (frames.size() == 1) {
        const SpritePixels& s = frames.front();
        return savedData(s.width, s.height, [&](int i, int j) { return s.at(i, j); });
    }
    std::vector<std::uint8_t> data;
    for (const SpritePixels& s : frames) {
        const std::size_t size = imageRecordSize(s.width, s.height);
        std::vector<std::uint16_t> words(size / 2, 0);
        writeImageRecord(words, s.width, s.height, [&](int i, int j) { return s.at(i, j); });
        const auto bytes = bufferBytes(words, size);
        // Nothing may go between records, since decodeSpriteFile looks for the next sizes right
        // where a record ends and zeros there would end its walk.
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return data;
}

}  // namespace morv::spritefile
