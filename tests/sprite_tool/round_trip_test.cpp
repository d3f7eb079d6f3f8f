/*
 * Checks the frompng and topng commands against each other and against the sprite library's own
 * encoder. A pixel function describes a picture, which is put in the test's own directory as a PNG
 * or sprite file, converted by one or two runs of the tool and read back. The same function also
 * gives the expected result, so what is expected never comes from the command under test.
 * Parameterised suites vary the picture size, the PNG sample format and the enlargement; the
 * single tests cover option spelling, small palettes and overwriting.
 */
#include <gtest/gtest.h>

#include "spritefile/sprite_file.h"
#include "support/case_names.h"
#include "tool_fixture.h"

using morv::testing::nameOf;

namespace morv::spritetool::testing {
namespace {

// Width comes first, as the tests unpack GetParam() by position: Size{4, 49} is 4 columns by 49
// rows.
struct Size {
    int w, h;
};

class RoundTrip : public ToolTest, public ::testing::WithParamInterface<Size> {
protected:
    // Lists the colours row by row, so pixel (i, j) is entry j * w + i. In the 9 by 5 case (2, 1)
    // is entry 11, with attribute (14 + 3 + 2) % 16 = 3.
    std::vector<Rgba8> patternColours() const {
        const auto [w, h] = GetParam();
        std::vector<Rgba8> pixels;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                // The remainder by 16 keeps the attribute within 0 to 15, so the lookup stays
                // inside the 16 default colours.
                pixels.push_back(defaultColours[static_cast<std::size_t>(patternPixel(i, j))]);
            }
        }
        return pixels;
    }
};

TEST_P(RoundTrip, FromPngWritesTheEditorsSaveAndTopngGivesThePixelsBack) {
    const auto [w, h] = GetParam();
    put("in.png", rgbaPng(w, h, patternColours()));

    const ToolRun from = run({"frompng", at("in.png"), at("sprite.spr")});
    // Stops the test on failure and prints the tool's message, since the steps below need
    // sprite.spr to exist.
    ASSERT_EQ(from.code, ExitCode::success) << from.err;
    // The input holds exact default colours, so no colour has to be replaced and there is nothing
    // to report.
    EXPECT_EQ(from.err, "");
    // Compares the whole file with the library's encoding. The round trip alone would not notice
    // two mistakes in frompng and topng that cancel each other out.
    EXPECT_EQ(get("sprite.spr"), spritefile::encodeSpriteFile(spritefile::savedData(w, h, patternPixel)));

    const ToolRun to = run({"topng", at("sprite.spr"), at("out.png")});
    ASSERT_EQ(to.code, ExitCode::success) << to.err;
    const ReadPng png = readPng(get("out.png"));
    ASSERT_TRUE(png.ok);
    // The PNG has to use a palette although the input picture was given as RGBA. readPng still
    // hands back colours, not indices, so the same list serves for the comparison.
    EXPECT_TRUE(png.colourMapped);
    EXPECT_EQ(png.width, w);
    EXPECT_EQ(png.height, h);
    EXPECT_EQ(png.pixels, patternColours());
}

// Runs the other direction: the PNG is the one thing passed from a.spr to b.spr, so whatever topng
// dropped or altered would show as a difference in the bytes.
TEST_P(RoundTrip, TopngThenFrompngGivesTheSameFile) {
    const auto [w, h] = GetParam();
    const Bytes saved = spritefile::encodeSpriteFile(spritefile::savedData(w, h, patternPixel));
    put("a.spr", saved);
    ASSERT_EQ(run({"topng", at("a.spr"), at("a.png")}).code, ExitCode::success);
    const ToolRun back = run({"frompng", at("a.png"), at("b.spr")});
    ASSERT_EQ(back.code, ExitCode::success) << back.err;
    EXPECT_EQ(get("b.spr"), saved);
}

// Widths around the byte boundaries of the plane strips, and the editor's
// largest sprite.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip,
                         ::testing::Values(Size{1, 1}, Size{2, 2}, Size{4, 49}, Size{7, 3}, Size{8, 1}, Size{9, 5},
                                           Size{10, 10}, Size{15, 2}, Size{16, 16}, Size{33, 17}, Size{90, 49}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

// Pictures of other pixel formats in the default colours.
struct PngKind {
    // Becomes the test's name, so it must be unique in the suite and hold just letters, digits and
    // underscores, as GoogleTest requires.
    std::string label;
    int (*pixel)(int i, int j);  // the attribute drawn at (i, j)
    // Builds the bytes of the PNG. As a plain function pointer it accepts only lambdas without
    // captures, which is why the pixel function is handed in as an argument.
    std::vector<std::uint8_t> (*make)(int w, int h, int (*pixel)(int, int));
};

// Keeps to the four attributes whose red, green and blue are equal, with levels 0x00, 0x55, 0xAA
// and 0xFF, because a grey PNG can show no others. Row 0 repeats 0, 8, 7, 15; row 1 starts two
// steps on, at 7.
int greyPixel(int i, int j) {
    static constexpr int greys[] = {0, 8, 7, 15};
    return greys[(i + 2 * j) % 4];
}

// Each 8-bit component c as the 16-bit sample c * 257, the usual widening.
std::vector<png_uint_16> wideSamples(int w, int h, int (*pixel)(int, int), bool grey, bool alpha) {
    // A pixel takes one sample for grey or three for colour, and one more with alpha. This must
    // match the channels of the format the caller names: an 11 by 5 picture gives 55, 165 or 220
    // samples in the three uses below.
    std::vector<png_uint_16> samples;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const Rgba8 c = defaultColours[static_cast<std::size_t>(pixel(i, j))];
            if (grey) {
                // The product repeats the byte, so 0xAA becomes 0xAAAA, and 255 becomes 65535,
                // which still fits 16 bits. Red can stand for the grey level only where the three
                // components are equal.
                samples.push_back(static_cast<png_uint_16>(c.r * 257));
            } else {
                samples.insert(samples.end(), {static_cast<png_uint_16>(c.r * 257), static_cast<png_uint_16>(c.g * 257),
                                               static_cast<png_uint_16>(c.b * 257)});
            }
            if (alpha) {
                // Fully opaque, the same widening applied to an alpha of 255.
                samples.push_back(0xFFFF);
            }
        }
    }
    return samples;
}

// Takes red as the level, so it suits greyPixel; with patternPixel, different colours would fall
// together.
std::vector<std::uint8_t> greyPng(int w, int h, int (*pixel)(int, int)) {
    std::vector<std::uint8_t> levels;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            levels.push_back(defaultColours[static_cast<std::size_t>(pixel(i, j))].r);
        }
    }
    return writtenPng(blankImage(w, h, PNG_FORMAT_GRAY), levels.data());
}

class PngKinds : public ToolTest, public ::testing::WithParamInterface<PngKind> {};

TEST_P(PngKinds, FrompngReadsTheSamplesAsTheyAre) {
    const PngKind& kind = GetParam();
    // Not a multiple of 8, so the last plane byte of a row is only partly used.
    const int w = 11;
    const int h = 5;
    put("in.png", kind.make(w, h, kind.pixel));
    const ToolRun r = run({"frompng", at("in.png"), at("a.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // A sample altered on the way in would no longer be an exact default colour, and frompng warns
    // when it replaces a colour.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(get("a.spr"), spritefile::encodeSpriteFile(spritefile::savedData(w, h, kind.pixel)));
}

INSTANTIATE_TEST_SUITE_P(Formats, PngKinds,
                         ::testing::Values(PngKind{"Grey8", greyPixel, greyPng},
                                           PngKind{"Grey16WithoutGamma", greyPixel,
                                                   [](int w, int h, int (*pixel)(int, int)) {
                                                       // The format constant means linear light to libpng,
                                                       // yet the samples are to be read as plain values:
                                                       // 0xAAAA has to come back as 0xAA. A conversion from
                                                       // linear light would brighten it.
                                                       return sixteenBitPng(w, h, PNG_FORMAT_LINEAR_Y,
                                                                            wideSamples(w, h, pixel, true, false));
                                                   }},
                                           PngKind{"Rgb16WithoutGamma", patternPixel,
                                                   [](int w, int h, int (*pixel)(int, int)) {
                                                       return sixteenBitPng(w, h, PNG_FORMAT_LINEAR_RGB,
                                                                            wideSamples(w, h, pixel, false, false));
                                                   }},
                                           PngKind{"Rgba16WithoutGamma", patternPixel,
                                                   [](int w, int h, int (*pixel)(int, int)) {
                                                       return sixteenBitPng(w, h, PNG_FORMAT_LINEAR_RGB_ALPHA,
                                                                            wideSamples(w, h, pixel, false, true));
                                                   }}),
                         [](const auto& p) { return p.param.label; });

class Scale : public ToolTest, public ::testing::WithParamInterface<int> {};

TEST_P(Scale, DrawsEachPixelAsASquareBlock) {
    const int scale = GetParam();
    const int w = 9;
    const int h = 4;
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(w, h, patternPixel)));
    const ToolRun r = run({"topng", at("a.spr"), at("a.png"), "--scale", std::to_string(scale)});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    const ReadPng png = readPng(get("a.png"));
    ASSERT_TRUE(png.ok);
    // The size is settled before the loop, because both the index and the lookup of the expected
    // cell depend on it.
    ASSERT_EQ(png.width, w * scale);
    ASSERT_EQ(png.height, h * scale);
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            // Integer division leads back from a picture pixel to its cell: at scale 5, x from 5
            // to 9 all give column 1. The assertion ends the test at the first wrong pixel instead
            // of reporting thousands.
            ASSERT_EQ(png.pixels[static_cast<std::size_t>(y * png.width + x)],
                      defaultColours[static_cast<std::size_t>(patternPixel(x / scale, y / scale))])
                << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, Scale, ::testing::Values(1, 2, 5, 64), [](const auto& test) {
    return nameOf({"By", test.param});
});

// A thumbnailer asks for a size: the picture takes the largest whole scale
// whose longer side fits it, and never less than one pixel a cell.
struct SizeCase {
    int w, h, size;
    // For 10 by 30 in 256 the longer side is 30, and 256 / 30 gives 8. For 90 by 49 in 64 the
    // quotient is 0, so the lower bound of 1 applies.
    int scale;  // worked out by hand: max(1, size / max(w, h))
};

class ThumbnailSize : public ToolTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ThumbnailSize, TakesTheLargestWholeScaleThatFits) {
    const auto [w, h, size, scale] = GetParam();
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(w, h, patternPixel)));
    const ToolRun r = run({"topng", at("a.spr"), at("a.png"), "--size", std::to_string(size)});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // A sprite too large for the requested size is still drawn without complaint, as the last case
    // needs.
    EXPECT_EQ(r.err, "");
    const ReadPng png = readPng(get("a.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, w * scale);
    ASSERT_EQ(png.height, h * scale);
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            ASSERT_EQ(png.pixels[static_cast<std::size_t>(y * png.width + x)],
                      defaultColours[static_cast<std::size_t>(patternPixel(x / scale, y / scale))])
                << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailSize,
                         ::testing::Values(SizeCase{16, 16, 128, 8},  // fills the size exactly
                                           SizeCase{16, 16, 127, 7},  // one short: the scale below
                                           SizeCase{90, 49, 128, 1},  // the width decides
                                           SizeCase{90, 49, 256, 2}, SizeCase{10, 30, 256, 8},  // the height decides
                                           SizeCase{1, 1, 4096, 4096},  // beyond the largest --scale
                                           SizeCase{90, 49, 64, 1}),    // larger than the size: scale 1
                         [](const auto& test) {
                             // The scale is left out of the name: the other three values already
                             // tell the cases apart, and 90 by 49 needs the size to do so.
                             return nameOf({"W", test.param.w, "H", test.param.h, "Size", test.param.size});
                         });

TEST_F(ToolTest, ScaleAlsoTakesEqualsForm) {
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(3, 2, patternPixel)));
    // The option also stands before the file names here, unlike in the tests above.
    ASSERT_EQ(run({"topng", "--scale=3", at("a.spr"), at("a.png")}).code, ExitCode::success);
    EXPECT_EQ(readPng(get("a.png")).width, 9);
}

TEST_F(ToolTest, SmallPaletteIsMappedToNearestWithWarning) {
    // Entry 0 is exact black; 1 is near bright red; 2 near brown; 3 unused.
    const std::vector<Rgba8> palette = {
        {0x00, 0x00, 0x00, 255}, {0xF0, 0x60, 0x50, 255}, {0xA0, 0x50, 0x10, 255}, {0x12, 0x34, 0x56, 255}};
    // Row by row for 3 by 2 pixels: 0, 1, 2 and then 1, 0, 2. Entry 3 is never used.
    const std::vector<std::uint8_t> indices = {0, 1, 2, 1, 0, 2};
    put("in.png", palettePng(3, 2, indices, palette));

    const ToolRun r = run({"frompng", at("in.png"), at("a.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // Indexed by row, then column, with each palette index replaced by the attribute nearest to
    // its colour: 1 becomes 12 and 2 becomes 6.
    const int expected[2][3] = {{0, 12, 6}, {12, 0, 6}};
    EXPECT_EQ(get("a.spr"),
              spritefile::encodeSpriteFile(spritefile::savedData(3, 2, [&](int i, int j) { return expected[j][i]; })));
    EXPECT_NE(r.err.find("warning"), std::string::npos);
    EXPECT_NE(r.err.find("#F06050 -> 12 (#FF5555)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("#A05010 -> 6 (#AA5500)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("#000000"), std::string::npos) << r.err;  // exact: not changed
    EXPECT_EQ(r.err.find("#123456"), std::string::npos) << r.err;  // unused: not changed
    // Both replacements have to share one warning line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST_F(ToolTest, ExactSmallPaletteGivesNoWarning) {
    // The entries are out of attribute order on purpose: index 0 must become 14, which shows that
    // the colour decides and not the index.
    const std::vector<Rgba8> palette = {defaultColours[14], defaultColours[1]};
    put("in.png", palettePng(2, 1, {0, 1}, palette));
    const ToolRun r = run({"frompng", at("in.png"), at("a.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.err, "");
    const int expected[2] = {14, 1};
    EXPECT_EQ(get("a.spr"),
              spritefile::encodeSpriteFile(spritefile::savedData(2, 1, [&](int i, int) { return expected[i]; })));
}

TEST_F(ToolTest, FrompngReplacesAnOlderFileWhole) {
    // Much longer than the new one-pixel file, so old bytes left at the end would break the
    // comparison.
    put("a.spr", Bytes(5000, 0x77));
    put("in.png", rgbaPng(1, 1, {defaultColours[9]}));
    ASSERT_EQ(run({"frompng", at("in.png"), at("a.spr")}).code, ExitCode::success);
    EXPECT_EQ(get("a.spr"), spritefile::encodeSpriteFile(spritefile::savedData(1, 1, [](int, int) { return 9; })));
}

}  // namespace
}  // namespace morv::spritetool::testing
