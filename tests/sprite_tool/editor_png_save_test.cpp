// The editor's save under a name that ends in ".png": a PNG of the sprite,
// byte for byte what topng draws of the same sprite's file, written as
// safely as every save; every other name keeps the sprite file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "sprite_tool.h"
#include "spritefile/fault_file_system.h"
#include "spritefile/file_system.h"
#include "support/editor_run.h"
#include "support/temp_dir.h"
#include "tool_fixture.h"

namespace morv::spritetool {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using Bytes = std::vector<std::uint8_t>;

// Plays scripted keys into the editor on a headless host and compares the files it writes with
// each other and with what the command line tool writes. paint and saveAs only append keys;
// nothing reaches the disk until runEditor plays the script, so the whole script has to be built
// first. The table of names saves one sprite twice in the same run, as same.spr and under the name
// being tried, and the first file is the measure for the second. The last test swaps in a file
// system that fails partway through a write.
Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Needs a script that has already opened the editor, so it goes after paint. It returns the script
// it was given, and calls may follow one another to save the same picture under several names.
platform::Script& saveAs(platform::Script& s, const std::string& name) {
    return s.press(keys::f(3)).line("y").line(name).press(keys::escape);
}

// A 13 by 7 sprite with a few cells painted: colour 2 at the top left, 5 at
// (12, 6) and 3 at (4, 3).
void paint(platform::Script& s) {
    // The cursor starts at the top left with colour 1, so one F1 gives colour 2 for the first
    // cell.
    morv::testing::openEditor(s, 13, 7);
    s.press(keys::f(1)).press(keys::space);
    for (int k = 0; k < 12; ++k) s.press(keys::right);
    for (int k = 0; k < 6; ++k) s.press(keys::down);
    // F1 steps the colour up from where it stands: 2 + 3 = 5.
    for (int k = 0; k < 3; ++k) s.press(keys::f(1));
    s.press(keys::space);
    // From (12, 6), eight to the left and three up lead to (4, 3); F2 steps the colour down, 5 - 2
    // = 3.
    for (int k = 0; k < 8; ++k) s.press(keys::left);
    for (int k = 0; k < 3; ++k) s.press(keys::up);
    for (int k = 0; k < 2; ++k) s.press(keys::f(2));
    s.press(keys::space);
}

// A failed run is reported with the tool's own message but does not stop the caller, who then
// compares against whatever the file holds. The output path may have any ending, since topng is
// told by its command what to write.
Bytes topngOf(const fs::path& sprite, const fs::path& png) {
    spritefile::PosixFileSystem files;
    std::ostringstream out, err;
    const std::vector<std::string> args{"topng", sprite.string(), png.string()};
    EXPECT_EQ(runSpriteTool(args, files, out, err), ExitCode::success) << err.str();
    return readAll(png);
}

// With png false the file must equal the sprite file byte for byte.
struct NameCase {
    std::string name;
    bool png;
};

class EditorSave : public ::testing::TestWithParam<NameCase> {};

TEST_P(EditorSave, PicksThePngByTheNamesEnding) {
    const auto& [name, png] = GetParam();
    morv::testing::TempDir dir;
    platform::HeadlessHost host;
    paint(host.script());
    saveAs(host.script(), (dir.path / "same.spr").string());
    saveAs(host.script(), (dir.path / name).string());
    // Keys left over would mean the editor ended before it had taken both saves, and the
    // comparisons below would say nothing about the names.
    ASSERT_TRUE(morv::testing::runEditor(host).scriptExhausted());

    const Bytes saved = readAll(dir.path / name);
    if (!png) {
        EXPECT_EQ(saved, readAll(dir.path / "same.spr"));
        return;
    }
    EXPECT_EQ(saved, topngOf(dir.path / "same.spr", dir.path / "expected.out"));
    // A 16-colour indexed PNG: bit depth 4, colour type 3, 16 palette entries.
    ASSERT_GT(saved.size(), 0x34U);
    // Offsets 24 and 25 follow the 8-byte signature, the chunk's length and type (8 bytes) and the
    // width and height (8 bytes). The size check above keeps these reads inside the buffer.
    EXPECT_EQ(saved[24], 4);
    EXPECT_EQ(saved[25], 3);
    const testing::ReadPng picture = testing::readPng(saved);
    ASSERT_TRUE(picture.ok);
    EXPECT_TRUE(picture.colourMapped);
    ASSERT_EQ(picture.width, 13);
    ASSERT_EQ(picture.height, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            // Has to agree with the cells and colours that paint leaves; a cell it does not touch
            // stays 0.
            const int colour = x == 0 && y == 0 ? 2 : x == 12 && y == 6 ? 5 : x == 4 && y == 3 ? 3 : 0;
            EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y * 13 + x)],
                      testing::defaultColours[static_cast<std::size_t>(colour)])
                << x << "," << y;
        }
    }
}

// Letter case does not matter, and ".png" with nothing before it still counts. The false cases
// have the letters without the dot, an ending cut short, or something after it.
INSTANTIATE_TEST_SUITE_P(Names, EditorSave,
                         ::testing::Values(NameCase{"hero.png", true}, NameCase{"HERO.PNG", true},
                                           NameCase{"hero.pNg", true}, NameCase{".png", true},
                                           NameCase{"hero.png.spr", false}, NameCase{"heropng", false},
                                           NameCase{"hero.pn", false}, NameCase{"hero.png~", false}),
                         [](const auto& p) {
                             // A test name may hold only letters, digits and underscores, so
                             // "hero.png~" becomes "hero_png_". Names added to the table must
                             // still differ after this change.
                             std::string label;
                             for (const char c : p.param.name) {
                                 // isalnum is undefined for negative values other than EOF, which
                                 // a plain char can have; hence the cast.
                                 label += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return label;
                         });

// A PNG save that cannot be finished leaves the old picture and no
// temporary file behind, as every save does.
TEST(EditorPngSave, ThatFailsKeepsTheOldFileWhole) {
    morv::testing::TempDir dir;
    const Bytes old(300, 0x5A);
    // The stream is a temporary, closed at the end of this statement, so the old file is complete
    // on disk before the editor runs.
    std::ofstream(dir.path / "hero.png", std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 300);
    spritefile::testing::FaultFileSystem faults;
    // The limit must be below the size of the picture or the save would succeed. The test above
    // requires more than 52 bytes of the same sprite's PNG, so 40 stops it partway.
    faults.writeLimit = 40;
    faults.writeErrorAtLimit = ENOSPC;
    platform::HeadlessHost host;
    paint(host.script());
    saveAs(host.script(), (dir.path / "hero.png").string());
    ASSERT_TRUE(morv::testing::runEditor(host, faults).scriptExhausted());
    EXPECT_EQ(readAll(dir.path / "hero.png"), old);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        names.push_back(e.path().filename().string());
    }
    // Listing the whole directory finds a leftover under whatever name it was given.
    EXPECT_EQ(names, std::vector<std::string>{"hero.png"});
    EXPECT_GT(faults.bytesWritten, 0U) << "the write was begun";
}

}  // namespace
}  // namespace morv::spritetool
