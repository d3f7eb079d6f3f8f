// The PNG reader under a fuzzer, and the picture checks after it. Any broken
// promise traps; a file that makes the reader take memory out of all
// proportion shows as libFuzzer's report of a large allocation (-malloc_limit_mb).
//
// Built with MORV_FUZZ=ON (clang) this is a libFuzzer target; otherwise the
// corpus runner beside it calls LLVMFuzzerTestOneInput for each seed.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pngread/picture_sprite.h"
#include "pngread/png_decode.h"
#include "spritefile/sprite_pixels.h"

namespace {

void check(bool promise) {
    if (!promise) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morv::pngread;
    using morv::spritefile::maxSpriteHeight;
    using morv::spritefile::maxSpriteWidth;
    const std::span<const std::uint8_t> bytes(data, size);
    const DecodedPng png = decodePng(bytes, maxSpriteWidth, maxSpriteHeight);
    switch (png.error) {
    case PngError::none: break;
    case PngError::notPng: check(png.message.empty()); return 0;
    case PngError::damaged: check(!png.message.empty() && png.message.find('\n') == std::string::npos); return 0;
    case PngError::tooLarge: check(png.width > maxSpriteWidth || png.height > maxSpriteHeight); return 0;
    }
    check(png.width >= 1 && png.width <= maxSpriteWidth && png.height >= 1 && png.height <= maxSpriteHeight);
    const std::size_t count = static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height);
    // A palette index beyond the palette is the file's fault, which the
    // decoder passes on and the picture check refuses.
    bool indexBeyondPalette = false;
    if (png.indexed) {
        check(png.indices.size() == count && png.pixels.empty());
        check(!png.palette.empty() && png.palette.size() <= 16);
        for (const std::uint8_t k : png.indices) {
            indexBeyondPalette = indexBeyondPalette || k >= png.palette.size();
        }
    } else {
        check(png.pixels.size() == count && png.indices.empty());
    }
    const PictureAttributes picture = pictureAttributes(png);
    check(!indexBeyondPalette || !picture.ok());
    if (picture.ok()) {
        check(picture.sprite.width == png.width && picture.sprite.height == png.height);
        for (const std::uint8_t a : picture.sprite.attributes) {
            check(a < 16);
        }
    } else {
        check(!picture.error.empty() && picture.error.find('\n') == std::string::npos);
    }
    return 0;
}
