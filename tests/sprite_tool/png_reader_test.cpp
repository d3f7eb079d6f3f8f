// The PNG reader on files of every colour type and on files whose chunks lie
// about their length: what it reads agrees with libpng's own converting
// reader, and a lie is an error before any memory is set aside for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "png_helpers.h"
#include "pngread/png_decode.h"
#include "raw_png.h"

namespace morv::spritetool::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using pngread::DecodedPng;
using pngread::decodePng;
using pngread::PngError;
using pngread::Rgba;

// The fields with defaults matter only to some kinds. alphaEntries may be smaller than
// paletteEntries: by the PNG standard the entries without a tRNS value are opaque.
struct Format {
    std::string label;
    int colourType;  // PNG_COLOR_TYPE_*
    int depth;
    int paletteEntries = 0;   // for the palette type
    int alphaEntries = 0;     // tRNS entries of a palette
    std::uint32_t gamma = 0;  // gAMA value times 100000, 0 for none
};

void PrintTo(const Format& c, std::ostream* os) { *os << c.label; }

// A palette pixel is a single sample, its index, whatever the colours in PLTE.
int channels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// An 11 by 5 picture of random samples (indices within the palette).
Bytes pictureOf(const Format& f) {
    // Eleven is not a multiple of 8, so rows of 1, 2 or 4 bits a sample end in unused bits that
    // must not be read as pixels.
    constexpr int w = 11;
    constexpr int h = 5;
    // The seed comes from the format, so a failing picture is the same on every run. Gamma is left
    // out of it: Rgb8, Rgb8SrgbGamma and Rgb8LinearGamma hold the same samples and differ only in
    // the gAMA chunk.
    std::mt19937 random(static_cast<unsigned>(f.colourType * 100 + f.depth + f.paletteEntries));
    Bytes file = pngSignature();
    putChunk(file, "IHDR", headerData(w, h, f.depth, f.colourType));
    // PNG requires gAMA to come before both PLTE and IDAT.
    if (f.gamma != 0) {
        Bytes g;
        putWord(g, f.gamma);
        putChunk(file, "gAMA", g);
    }
    if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
        Bytes plte;
        for (int k = 0; k < 3 * f.paletteEntries; ++k) {
            plte.push_back(static_cast<std::uint8_t>(random()));
        }
        putChunk(file, "PLTE", plte);
        // tRNS must follow PLTE and precede IDAT. Entries 0, 3, 6 and so on are fully transparent,
        // so every picture with tRNS has that edge value as well as random ones.
        if (f.alphaEntries > 0) {
            Bytes trns;
            for (int k = 0; k < f.alphaEntries; ++k) {
                trns.push_back(static_cast<std::uint8_t>(k % 3 == 0 ? 0 : random()));
            }
            putChunk(file, "tRNS", trns);
        }
    }
    putChunk(file, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    const int bitsPerPixel = channels(f.colourType) * f.depth;
    // Rounds up to whole bytes: 11 pixels of 1 bit give (11 + 7) / 8 = 2, and 11 of 24 bits give
    // (264 + 7) / 8 = 33.
    const int rowBytes = (w * bitsPerPixel + 7) / 8;
    Bytes raw;
    for (int j = 0; j < h; ++j) {
        // Each row starts with its filter type; 0 means the bytes follow unfiltered.
        raw.push_back(0);
        for (int b = 0; b < rowBytes; ++b) {
            std::uint8_t byte = static_cast<std::uint8_t>(random());
            if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
                // Every index within the palette: pack index values of `depth` bits.
                byte = 0;
                // The first pixel ends up in the highest bits, as PNG packs them: at depth 2 the
                // indices 1, 0, 3, 2 give 0x4E. The modulo keeps each index below paletteEntries,
                // which matters when the palette is not full, such as 12 entries at depth 4.
                for (int bit = 0; bit < 8; bit += f.depth) {
                    byte = static_cast<std::uint8_t>(
                        (byte << f.depth) | static_cast<int>(random() % static_cast<unsigned>(f.paletteEntries)));
                }
            }
            raw.push_back(byte);
        }
    }
    putChunk(file, "IDAT", compressed(raw));
    putChunk(file, "IEND", {});
    return file;
}

// Brings both forms of a decoded picture to one, so that they can be compared with the reference.
// at() throws on an index beyond the palette, which fails the test instead of reading past the
// end.
std::vector<Rgba8> asRgba(const DecodedPng& png) {
    std::vector<Rgba8> out;
    if (png.indexed) {
        for (const std::uint8_t k : png.indices) {
            const Rgba c = png.palette.at(k);
            out.push_back({c.r, c.g, c.b, c.a});
        }
    } else {
        for (const Rgba& c : png.pixels) {
            out.push_back({c.r, c.g, c.b, c.a});
        }
    }
    return out;
}

// libpng's simplified reader, with 16-bit samples taken as sRGB like 8-bit
// ones: the reference for what every format reads as.
std::vector<Rgba8> referenceRead(const Bytes& file) {
    png_image image = blankImage(0, 0, 0);
    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0) << image.message;
    // The flag and the format are set between the two calls: begin fills in the image from the
    // header, and finish converts to what is asked for here.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = PNG_FORMAT_RGBA;
    std::vector<Rgba8> pixels(static_cast<std::size_t>(image.width) * image.height);
    EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
    return pixels;
}

class PngFormats : public ::testing::TestWithParam<Format> {};

TEST_P(PngFormats, ReadAsLibpngsConvertingReaderReadsThem) {
    const Format& f = GetParam();
    const Bytes file = pictureOf(f);
    const DecodedPng png = decodePng(file, 90, 49);
    ASSERT_TRUE(png.ok()) << png.message;
    EXPECT_EQ(png.width, 11);
    EXPECT_EQ(png.height, 5);
    // It is the number of entries that decides, not the depth: Palette8Small, with 9 entries at 8
    // bits, stays indexed, while Palette8Large, with 200, comes back as pixels.
    EXPECT_EQ(png.indexed, f.colourType == PNG_COLOR_TYPE_PALETTE && f.paletteEntries <= 16);
    const std::vector<Rgba8> expected = referenceRead(file);
    const std::vector<Rgba8> got = asRgba(png);
    // Stops the test on a difference in size, as the loop below uses one index for both vectors.
    ASSERT_EQ(got.size(), expected.size());
    // Gamma is converted along a power curve here and along the exact sRGB
    // curve there; they part by a step or two.
    const int tolerance = f.gamma == 0 || f.gamma == 45455 ? 0 : 2;
    for (std::size_t k = 0; k < got.size(); ++k) {
        const Rgba8 a = got[k];
        const Rgba8 b = expected[k];
        EXPECT_LE(std::abs(a.r - b.r), tolerance) << k;
        EXPECT_LE(std::abs(a.g - b.g), tolerance) << k;
        EXPECT_LE(std::abs(a.b - b.b), tolerance) << k;
        // Alpha is linear coverage and takes no part in gamma conversion, so it must match exactly
        // even where the colours have a tolerance.
        EXPECT_EQ(a.a, b.a) << k;
    }
}

// A gamma of 45455 stands for 1/2.2, close to the sRGB curve, and must leave the samples exact;
// 100000 is linear and does change them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngFormats,
    ::testing::Values(Format{"Grey1", PNG_COLOR_TYPE_GRAY, 1}, Format{"Grey2", PNG_COLOR_TYPE_GRAY, 2},
                      Format{"Grey4", PNG_COLOR_TYPE_GRAY, 4}, Format{"Grey8", PNG_COLOR_TYPE_GRAY, 8},
                      Format{"Grey16", PNG_COLOR_TYPE_GRAY, 16}, Format{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                      Format{"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16}, Format{"Rgb8", PNG_COLOR_TYPE_RGB, 8},
                      Format{"Rgb16", PNG_COLOR_TYPE_RGB, 16}, Format{"Rgba8", PNG_COLOR_TYPE_RGBA, 8},
                      Format{"Rgba16", PNG_COLOR_TYPE_RGBA, 16}, Format{"Palette1", PNG_COLOR_TYPE_PALETTE, 1, 2},
                      Format{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, 4, 2},
                      Format{"Palette4", PNG_COLOR_TYPE_PALETTE, 4, 16, 5},
                      Format{"Palette8Small", PNG_COLOR_TYPE_PALETTE, 8, 9},
                      Format{"Palette8Large", PNG_COLOR_TYPE_PALETTE, 8, 200, 30},
                      Format{"Rgb8SrgbGamma", PNG_COLOR_TYPE_RGB, 8, 0, 0, 45455},
                      Format{"Rgb8LinearGamma", PNG_COLOR_TYPE_RGB, 8, 0, 0, 100000},
                      Format{"Rgba16LinearGamma", PNG_COLOR_TYPE_RGBA, 16, 0, 0, 100000},
                      Format{"Palette4LinearGamma", PNG_COLOR_TYPE_PALETTE, 4, 12, 0, 100000}),
    [](const auto& p) { return p.param.label; });

// A header and then one chunk whose length word says `claimed`, with only
// `present` bytes of data behind it.
Bytes lyingChunk(const std::string& type, std::uint32_t claimed, std::size_t present) {
    Bytes file = pngSignature();
    putChunk(file, "IHDR", headerData(2, 2, 8, PNG_COLOR_TYPE_RGBA));
    // Only the length, type and data are written, with no CRC. The reader sets 4 of the remaining
    // bytes aside for one, so 10 bytes present are reported as 6 left.
    putWord(file, claimed);
    file.insert(file.end(), type.begin(), type.end());
    for (std::size_t k = 0; k < present; ++k) {
        // The literal has ten characters, including the zero that ends the keyword in a text
        // chunk, so k % 10 stays inside it.
        file.push_back(static_cast<std::uint8_t>("Comment\0ab"[k % 10]));
    }
    return file;
}

struct LieCase {
    std::string label;
    Bytes file;
    std::string says;
};

void PrintTo(const LieCase& c, std::ostream* os) { *os << c.label; }

class ChunkLies : public ::testing::TestWithParam<LieCase> {};

TEST_P(ChunkLies, AreDamageNamedInOneSentence) {
    const DecodedPng png = decodePng(GetParam().file, 90, 49);
    EXPECT_EQ(png.error, PngError::damaged);
    EXPECT_EQ(png.message, GetParam().says);
    // Damage must not come with a partly decoded picture.
    EXPECT_TRUE(png.indices.empty() && png.pixels.empty());
}

// file is taken by value, so the caller's good bytes can serve for several cases.
Bytes withTail(Bytes file, const Bytes& tail) {
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

// good ends after IDAT without an IEND, so that bytes added to it are read as the next chunk.
std::vector<LieCase> lieCases() {
    Bytes good = pngSignature();
    putChunk(good, "IHDR", headerData(2, 2, 8, PNG_COLOR_TYPE_GRAY));
    // Two rows, each a filter byte of 0 and two grey samples.
    putChunk(good, "IDAT", compressed({0, 1, 2, 0, 3, 4}));
    Bytes cutInCrc = good;
    // With one byte of the CRC gone, the room left for the data comes out one less than the true
    // length, so the IDAT is reported although its data is whole.
    cutInCrc.resize(cutInCrc.size() - 1);
    Bytes noHeader = pngSignature();
    putChunk(noHeader, "IDAT", compressed({0, 1, 2, 0, 3, 4}));
    Bytes shortHeader = pngSignature();
    // Holds width and height only, 8 bytes where IHDR needs 13.
    putChunk(shortHeader, "IHDR", {0, 0, 0, 2, 0, 0, 0, 2});
    const Bytes badType = withTail(good, {0, 0, 0, 0, 'I', 'E', '-', 'D', 0, 0, 0, 0});
    Bytes offByOne = pngSignature();
    putChunk(offByOne, "IHDR", headerData(2, 2, 8, PNG_COLOR_TYPE_GRAY));
    // The last argument is the length claimed, 4, against 3 bytes of data. The CRC is present, so
    // the count must not take its bytes for data.
    putChunk(offByOne, "tEXt", {'a', 0, 'b'}, 4);
    // The sums of good.size() remove 8 bytes of signature, 25 of IHDR and 12 of the IDAT's own
    // length, type and CRC, which leaves the data length. OneByteLeft has 5 bytes present, less 4
    // for the CRC, so its message needs the singular.
    return {
        // The 51-byte files: libpng alone would set aside 2 GB for each.
        {"TextOf2GB", lyingChunk("tEXt", 0x7FFFFFFF, 10),
         "the tEXt chunk says it holds 2147483647 bytes, but the file has only 6 bytes left for it"},
        {"CompressedTextOf2GB", lyingChunk("zTXt", 0x7FFFFFFF, 10),
         "the zTXt chunk says it holds 2147483647 bytes, but the file has only 6 bytes left for it"},
        {"InternationalTextOf2GB", lyingChunk("iTXt", 0x7FFFFFFF, 10),
         "the iTXt chunk says it holds 2147483647 bytes, but the file has only 6 bytes left for it"},
        {"SuggestedPaletteOf2GB", lyingChunk("sPLT", 0x7FFFFFFF, 10),
         "the sPLT chunk says it holds 2147483647 bytes, but the file has only 6 bytes left for it"},
        {"UnknownChunkOf2GB", lyingChunk("abCd", 0x7FFFFFFF, 10),
         "the abCd chunk says it holds 2147483647 bytes, but the file has only 6 bytes left for it"},
        {"LengthOver31Bits", lyingChunk("tEXt", 0x80000000U, 10),
         "the tEXt chunk says it holds 2147483648 bytes, more than a PNG chunk can"},
        {"OneByteLeft", lyingChunk("tEXt", 9, 5),
         "the tEXt chunk says it holds 9 bytes, but the file has only 1 byte left for it"},
        {"OneByteShort", offByOne, "the tEXt chunk says it holds 4 bytes, but the file has only 3 bytes left for it"},
        {"CutInTheCrc", cutInCrc,
         "the IDAT chunk says it holds " + std::to_string(good.size() - 8 - 25 - 12) +
             " bytes, but the file has only " + std::to_string(good.size() - 8 - 25 - 12 - 1) + " bytes left for it"},
        {"CutInALengthWord", withTail(good, {0, 0}),
         "the file ends inside a chunk's length and type, 2 bytes after the last chunk"},
        {"TypeNotLetters", badType, "a chunk at byte " + std::to_string(good.size()) + " has no valid type"},
        {"NoHeaderFirst", noHeader, "it begins with the IDAT chunk, not the 13-byte IHDR"},
        {"HeaderOfWrongSize", shortHeader, "it begins with the IHDR chunk of the wrong size, not the 13-byte IHDR"},
        {"NothingAfterSignature", pngSignature(), "it holds no chunks after the signature"},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkLies, ::testing::ValuesIn(lieCases()),
                         [](const auto& p) { return p.param.label; });

// 8 bytes of signature, 25 of IHDR, 8 of length and type, and 10 of data.
TEST(ChunkLies, TheFixtureIs51Bytes) { EXPECT_EQ(lyingChunk("tEXt", 0x7FFFFFFF, 10).size(), 51U); }

// A text chunk that is there in full is skipped, however large, and a
// header past the limits is refused before the pixels are read.
TEST(PngReader, LargeTextIsSkippedAndSizeIsTakenFromTheHeader) {
    Bytes file = pngSignature();
    putChunk(file, "IHDR", headerData(3, 1, 8, PNG_COLOR_TYPE_GRAY));
    putChunk(file, "tEXt", Bytes(3 << 20, 'x'));  // more than libpng may set aside for a chunk
    // One row: the filter byte 0, then the three grey samples expected below.
    putChunk(file, "IDAT", compressed({0, 0, 0x55, 0xFF}));
    putChunk(file, "IEND", {});
    const DecodedPng png = decodePng(file, 90, 49);
    ASSERT_TRUE(png.ok()) << png.message;
    EXPECT_EQ(asRgba(png), (std::vector<Rgba8>{{0, 0, 0, 255}, {0x55, 0x55, 0x55, 255}, {0xFF, 0xFF, 0xFF, 255}}));

    Bytes huge = pngSignature();
    putChunk(huge, "IHDR", headerData(0x7FFFFFFF, 0x7FFFFFFF, 8, PNG_COLOR_TYPE_RGBA));
    // The pixel data is a single byte, so the refusal has to come from the header and not from
    // decoding.
    putChunk(huge, "IDAT", compressed({0}));
    const DecodedPng refused = decodePng(huge, 90, 49);
    EXPECT_EQ(refused.error, PngError::tooLarge);
    // The width is still reported with the error, so a caller can say how large the picture
    // claimed to be.
    EXPECT_EQ(refused.width, 0x7FFFFFFF);
}

}  // namespace
}  // namespace morv::spritetool::testing
