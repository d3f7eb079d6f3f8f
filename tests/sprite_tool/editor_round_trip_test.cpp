// A sprite painted and saved in a run of the editor decodes to the painted
// pixels, and the tool turns its picture back into the very same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "pngread/picture_sprite.h"
#include "pngread/png_decode.h"
#include "sprite_tool.h"
#include "spritefile/file_system.h"
#include "support/editor_run.h"

namespace morv::spritetool {
namespace {

namespace keys = platform::keys;

// Takes a sprite through the whole circle: keys to editor, editor to sprite file, topng to PNG,
// and frompng back to a sprite file. The PNG is decoded in between and its attributes are compared
// with an array built from the same list of paints that drove the keys. Each stage reads the file
// the one before it wrote, so their order is fixed, and an ASSERT after each stage stops the test
// at the first that fails.
std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Paint {
    int column, row, colour;
};

TEST(EditorRoundTrip, SavedSpriteDecodesToThePaintedPixelsAndBack) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("morv-roundtrip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    constexpr int width = 13;
    constexpr int height = 7;
    // All four corners and two inner cells, each cell once and none in colour 0, so that every
    // paint shows against the unpainted ground.
    const Paint paints[] = {{0, 0, 1}, {12, 0, 15}, {5, 3, 9}, {0, 6, 4}, {12, 6, 8}, {7, 2, 12}};

    platform::HeadlessHost host;
    platform::Script& script = host.script();
    testing::openEditor(script, width, height);
    // These mirror the editor's cursor and colour, which start at the top left and at 1. If the
    // editor's starting state changes, they must change too.
    int column = 0, row = 0, colour = 1;
    for (const Paint& p : paints) {
        // Only the difference is pressed, so one loop of each pair does nothing. From {12, 0, 15}
        // to {5, 3, 9} that is 7 left, 3 down and 6 times F2.
        for (; column < p.column; ++column) script.press(keys::right);
        for (; column > p.column; --column) script.press(keys::left);
        for (; row < p.row; ++row) script.press(keys::down);
        for (; row > p.row; --row) script.press(keys::up);
        for (; colour < p.colour; ++colour) script.press(keys::f(1));
        for (; colour > p.colour; --colour) script.press(keys::f(2));
        script.press(keys::space);
    }
    const auto saved = dir / "painted.spr";
    script.press(keys::f(3)).line("y").line(saved.string()).press(keys::space);
    ASSERT_TRUE(testing::runEditor(host).scriptExhausted());

    spritefile::PosixFileSystem fs;
    std::ostringstream out, err;
    const auto png = dir / "painted.png";
    const std::vector<std::string> topng{"topng", saved.string(), png.string()};
    ASSERT_EQ(runSpriteTool(topng, fs, out, err), ExitCode::success) << err.str();

    const pngread::DecodedPng decoded =
        pngread::decodePng(readAll(png), spritefile::maxSpriteWidth, spritefile::maxSpriteHeight);
    ASSERT_TRUE(decoded.ok()) << decoded.message;
    const pngread::PictureAttributes picture = pngread::pictureAttributes(decoded);
    ASSERT_TRUE(picture.ok()) << picture.error;
    ASSERT_EQ(picture.sprite.width, width);
    ASSERT_EQ(picture.sprite.height, height);
    std::vector<std::uint8_t> expected(width * height, 0);
    for (const Paint& p : paints) {
        // Row by row from the top: the cell at column 5, row 3 is entry 3 * 13 + 5 = 44.
        expected[static_cast<std::size_t>(p.row * width + p.column)] = static_cast<std::uint8_t>(p.colour);
    }
    EXPECT_EQ(picture.sprite.attributes, expected);

    const auto back = dir / "back.spr";
    const std::vector<std::string> frompng{"frompng", png.string(), back.string()};
    ASSERT_EQ(runSpriteTool(frompng, fs, out, err), ExitCode::success) << err.str();
    // Compares whole files, so the header and any bytes after the image must come back as well as
    // the pixels.
    EXPECT_EQ(readAll(back), readAll(saved));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace morv::spritetool
