// The sprite file decoder under a fuzzer, and everything the tool does with
// a file it accepted. Any broken promise traps.
//
// Built with MORV_FUZZ=ON (clang) this is a libFuzzer target; otherwise the
// corpus runner beside it calls LLVMFuzzerTestOneInput for each seed.
#include <cstddef>
#include <cstdint>
#include <span>

#include "loader_program.h"
#include "pngread/png_decode.h"
#include "pngread/sprite_picture.h"
#include "source_text.h"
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
    check(info.nonZeroPaddingBytes <= info.paddingBytes);
    check(info.arrayWords * 2 >= info.length && info.arrayWords * 2 <= info.length + 1u);
    // The records lie back to back from word 0, each a whole record, and the
    // padding is what is left.
    check(!info.records.empty() && info.records[0].width == info.width && info.records[0].height == info.height);
    std::size_t end = 0;
    for (const spritefile::RecordPlace& place : info.records) {
        check(place.offset == end && place.offset % 2 == 0);
        check(place.width > 0 && place.height > 0 &&
              place.size == spritefile::imageRecordSize(place.width, place.height));
        end += place.size;
    }
    if (info.whole) {
        check(end + info.paddingBytes == info.length && info.presentRows == info.height && info.missingPixels == 0);
    } else {
        // Only a single record, of an older editor's cell count, is cut short.
        check(info.records.size() == 1 &&
              info.length == static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height));
        check(info.missingBytes + info.length == info.recordSize && info.presentRows < info.height);
        check(info.missingPixels > 0);
    }

    // Drawing reads only what the file holds (the sanitizers watch).
    const auto records = spritefile::allRecordPixels(bytes, info);
    check(records.size() == info.records.size());
    check(records[0].missingPixels() == info.missingPixels);
    const spritefile::SpritePixels& sprite = records[0];
    if (static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) <= 4096) {
        const auto png = pngread::spritePng(sprite);
        check(png.error.empty());
        const auto back = pngread::decodePng(png.bytes, info.width, info.height, 17);
        check(back.ok() && back.indexed && back.indices.size() == sprite.attributes.size());
        for (std::size_t k = 0; k < sprite.attributes.size(); ++k) {
            check(back.indices[k] == sprite.attributes[k]);
        }
    }
    // Written again, whole files give back their records pixel for pixel.
    if (info.whole) {
        const auto again = spritefile::encodeSpriteFile(spritefile::framesData(records));
        const spritefile::DecodeResult r2 = spritefile::decodeSpriteFile(again);
        check(r2.ok() && spritefile::allRecordPixels(again, r2.info) == records);
    }
    const auto payload = spritefile::spriteFileData(bytes);
    check(!spritetool::cArraySource("f", payload, info).empty());
    check(!spritetool::dataLinesSource("f", payload, info).empty());
    spritetool::LoaderSource source;
    source.fileName = "f.spr";
    source.data = payload;
    source.info = &info;
    source.records = records;
    check(spritetool::loaderProgram(source).ok());
    return 0;
}
