// The sprite file decoder under a fuzzer, and everything the tool does with
// a file it accepted. Any broken promise traps.
//
// Built with MORV_FUZZ=ON (clang) this is a libFuzzer target; otherwise the
// corpus runner beside it calls LLVMFuzzerTestOneInput for each seed.
#include <cstddef>
#include <cstdint>
#include <span>

#include "png_codec.h"
#include "pngread/png_decode.h"
#include "source_text.h"
#include "sprite_picture.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace {

void check(bool promise) {
    if (!promise) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morv;
    const std::span<const std::uint8_t> bytes(data, size);
    const spritefile::DecodeResult r = spritefile::decodeSpriteFile(bytes);
    check(r.ok() == r.message.empty());
    if (!r.ok()) {
        return 0;
    }
    const auto& info = r.info;
    check(size == spritefile::spriteFileHeaderSize + info.length);
    check(info.width > 0 && info.height > 0);
    check(info.recordSize == spritefile::imageRecordSize(info.width, info.height));
    check(info.presentRows >= 0 && info.presentRows <= info.height);
    check(info.whole == (info.length >= info.recordSize));
    check(info.whole ? info.paddingBytes + info.recordSize == info.length && info.presentRows == info.height
                     : info.missingBytes + info.length == info.recordSize && info.presentRows < info.height);
    check(info.nonZeroPaddingBytes <= info.paddingBytes);
    check(info.arrayWords * 2 >= info.length && info.arrayWords * 2 <= info.length + 1u);

    // Drawing reads only what the file holds (the sanitizers watch).
    const spritefile::SpritePixels sprite = spritefile::spritePixels(bytes, info);
    check(sprite.missingRows == info.height - info.presentRows);
    if (static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) <= 4096) {
        const auto png = spritetool::encodeIndexedPng(spritetool::spriteImage(sprite, 1));
        check(png.error.empty());
        const auto back = pngread::decodePng(png.bytes, info.width, info.height, 17);
        check(back.ok() && back.indexed && back.indices.size() == sprite.attributes.size());
        for (std::size_t k = 0; k < sprite.attributes.size(); ++k) {
            check(back.indices[k] == sprite.attributes[k]);
        }
    }
    const auto payload = spritefile::spriteFileData(bytes);
    check(!spritetool::cArraySource("f", payload, info).empty());
    check(!spritetool::dataLinesSource("f", payload, info).empty());
    return 0;
}
