// What bounds the cost of a PNG: the file's size, read only up to 16 MB by
// the editor's opener and by frompng alike, and image data that goes on
// after the rows, which is not read (a few megabytes of it can inflate to
// many gigabytes of zeros).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pngread/png_decode.h"
#include "pngread/png_reader.h"
#include "pngread/sprite_opener.h"
#include "sprite_tool/raw_png.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"

namespace morv::pngread {
namespace {

using morv::spritetool::testing::compressed;
using morv::spritetool::testing::headerData;
using morv::spritetool::testing::pngSignature;
using morv::spritetool::testing::putChunk;
using morv::testing::Bytes;
using morv::testing::TempDir;
using morv::testing::writeBytes;

constexpr int width = 90;
constexpr int height = 49;

int colourAt(int i, int j) { return (i + 2 * j) % 16; }

// The rows of a 90 by 49 picture of 8-bit palette indices, each with filter
// byte 0.
Bytes paletteRows() {
    Bytes raw;
    for (int j = 0; j < height; ++j) {
        raw.push_back(0);
        for (int i = 0; i < width; ++i) {
            raw.push_back(static_cast<std::uint8_t>(colourAt(i, j)));
        }
    }
    return raw;
}

// The 16 default colours as a PLTE chunk's data.
Bytes defaultPalette() {
    const int rgb[16][3] = {{0, 0, 0},          {0, 0, 0xAA},       {0, 0xAA, 0},       {0, 0xAA, 0xAA},
                            {0xAA, 0, 0},       {0xAA, 0, 0xAA},    {0xAA, 0x55, 0},    {0xAA, 0xAA, 0xAA},
                            {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                            {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    Bytes d;
    for (const auto& c : rgb) {
        d.insert(d.end(),
                 {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
    }
    return d;
}

// The rows' zlib stream followed by `megabytes` of zeros more, made by
// repeating the compressed form of one megabyte, which is the same each
// time after a full flush.
Bytes rowsThenZeros(const Bytes& raw, int megabytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    Bytes out;
    const auto pour = [&](const Bytes& in, int flush) {
        Bytes piece;
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        do {
            std::uint8_t buffer[65536];
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            piece.insert(piece.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
        return piece;
    };
    out = pour(raw, Z_FULL_FLUSH);
    const Bytes zeros(1 << 20, 0);
    const Bytes first = pour(zeros, Z_FULL_FLUSH);
    const Bytes again = pour(zeros, Z_FULL_FLUSH);
    EXPECT_EQ(pour(zeros, Z_FULL_FLUSH), again) << "a megabyte of zeros compresses alike each time";
    out.insert(out.end(), first.begin(), first.end());
    for (int k = 1; k < megabytes; ++k) {
        out.insert(out.end(), again.begin(), again.end());
    }
    const Bytes end = pour({}, Z_FINISH);
    out.insert(out.end(), end.begin(), end.end());
    deflateEnd(&z);
    return out;
}

// A palette PNG whose image data is `data`, in IDAT chunks of 1 MB; the last
// chunk's CRC is spoilt when asked.
Bytes palettePng(const Bytes& data, bool spoilLastCrc) {
    Bytes file = pngSignature();
    putChunk(file, "IHDR", headerData(width, height, 8, 3));
    putChunk(file, "PLTE", defaultPalette());
    for (std::size_t at = 0; at < data.size(); at += 1 << 20) {
        const auto end = data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + (1 << 20)));
        putChunk(file, "IDAT", Bytes(data.begin() + static_cast<std::ptrdiff_t>(at), end));
    }
    if (spoilLastCrc) {
        file.back() ^= 0xFF;
    }
    putChunk(file, "IEND", {});
    return file;
}

void expectThePicture(const DecodedPng& png) {
    ASSERT_TRUE(png.ok()) << png.message;
    ASSERT_TRUE(png.indexed);
    ASSERT_EQ(png.indices.size(), static_cast<std::size_t>(width * height));
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            ASSERT_EQ(png.indices[static_cast<std::size_t>(j * width + i)], colourAt(i, j)) << i << ", " << j;
        }
    }
}

// A gigabyte of zeros after the rows, and a damaged CRC at its very end: the
// picture is read from its rows, and none of what follows them is.
TEST(ImageDataAfterTheRows, IsNotRead) {
    const Bytes file = palettePng(rowsThenZeros(paletteRows(), 1024), true);
    ASSERT_GT(file.size(), std::size_t{1} << 20);
    expectThePicture(decodePng(file, width, height));
}

// The end of a well-made stream and its chunk's CRC are still read: a CRC
// spoilt in the one chunk that holds the rows is found.
TEST(ImageDataAfterTheRows, TheEndOfTheRowsChunkIsStillChecked) {
    const Bytes whole = palettePng(compressed(paletteRows()), false);
    expectThePicture(decodePng(whole, width, height));
    const DecodedPng spoilt = decodePng(palettePng(compressed(paletteRows()), true), width, height);
    EXPECT_EQ(spoilt.error, PngError::damaged);
    EXPECT_EQ(spoilt.message, "IDAT: CRC error");
}

// A file of exactly 16 MB is read; one byte more is refused before any of
// it is decoded, by the editor's opener as by frompng's reader.
TEST(PngFileSize, SixteenMegabytesAndNotOneByteMore) {
    const Bytes data = compressed(paletteRows());
    const auto fileOf = [&](std::size_t size) {
        Bytes file = pngSignature();
        putChunk(file, "IHDR", headerData(width, height, 8, 3));
        putChunk(file, "PLTE", defaultPalette());
        const std::size_t rest = 12 + data.size() + 12 + 12;  // the padding's frame, IDAT, IEND
        putChunk(file, "teXt", Bytes(size - file.size() - rest, 'x'));
        putChunk(file, "IDAT", data);
        putChunk(file, "IEND", {});
        EXPECT_EQ(file.size(), size);
        return file;
    };
    constexpr std::size_t sixteenMegabytes = std::size_t{16} << 20;
    TempDir dir;
    writeBytes(dir.path / "largest.png", fileOf(sixteenMegabytes));
    writeBytes(dir.path / "larger.png", fileOf(sixteenMegabytes + 1));

    const OpenedSprite opened = openSprite(dir.file("largest.png"));
    EXPECT_TRUE(opened.ok()) << opened.error;
    EXPECT_EQ(opened.sprite.width, width);
    EXPECT_TRUE(readPngSprite(dir.file("largest.png")).ok());

    EXPECT_EQ(openSprite(dir.file("larger.png")).error,
              "far too large for a sprite file or a PNG of at most 90 by 49 pixels");
    EXPECT_EQ(readPngSprite(dir.file("larger.png")).error, "far too large for a PNG of at most 90 by 49 pixels");
}

}  // namespace
}  // namespace morv::pngread
