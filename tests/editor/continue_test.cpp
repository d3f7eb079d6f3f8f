// Continuing a saved sprite: every kind of file the editor opens, read by the
// shared reader, shown on the grid and in the preview, and saved again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pngread/sprite_opener.h"
#include "sprite_tool/png_helpers.h"
#include "spritefile/image_record.h"
#include "spritefile/sprite_file.h"
#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;
using PixelAt = std::function<int(int, int)>;
using spritetool::testing::Rgba8;

int pattern(int i, int j) { return (i * 7 + j * 3 + i * j) % 16; }

// The default colours in 8 bits, as a drawing program would write them.
Rgba8 defaultRgba(int attribute) {
    const auto level = [](int on, int bright) { return static_cast<std::uint8_t>(on * 0xAA + bright * 0x55); };
    const int bright = (attribute & 8) != 0 ? 1 : 0;
    const int blue = (attribute & 1) != 0 ? 1 : 0;
    const int green = (attribute & 2) != 0 ? 1 : 0;
    const int red = (attribute & 4) != 0 ? 1 : 0;
    Rgba8 c{level(red, bright), level(green, bright), level(blue, bright), 255};
    if (attribute == 6) {
        c.g = 0x55;  // brown
    }
    return c;
}

// The file this editor saves for the pixels.
Bytes savedFile(int w, int h, const PixelAt& pixel) { return expectedSpriteFile(w, h, pixel); }

// A file of the older editors: the length word is the cell count, and the
// record is cut off after that many bytes.
Bytes cutShortFile(int w, int h, const PixelAt& pixel) {
    std::vector<std::uint16_t> words(spritefile::imageRecordSize(w, h) / 2 + 1, 0);
    spritefile::writeImageRecord(words, w, h, pixel);
    return spritefile::encodeSpriteFile(spritefile::bufferBytes(words, static_cast<std::size_t>(w * h)));
}

Bytes rgbaPngOf(int w, int h, const PixelAt& pixel) {
    std::vector<Rgba8> pixels;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            pixels.push_back(defaultRgba(pixel(i, j)));
        }
    }
    return spritetool::testing::rgbaPng(w, h, pixels);
}

class ContinueTest : public ::testing::Test {
protected:
    TempDir dir;

    // Opens `bytes` as the command line does, runs the editor on it, saves
    // it unchanged under "again.spr" and returns the run's first frame.
    platform::Snapshot openAndSave(const Bytes& bytes, pngread::OpenedSprite& opened) {
        writeBytes(dir.path / "in", bytes);
        opened = pngread::openSprite(dir.file("in"));
        EXPECT_TRUE(opened.ok()) << opened.error;
        platform::HeadlessHost h;
        h.script().press(keys::space).checkpoint("opened");
        h.script().press(keys::f(3)).line("y").line(dir.file("again.spr")).press(keys::escape);
        spritefile::PosixFileSystem files;
        EXPECT_TRUE(runEditor(h, files, opened.sprite).scriptExhausted());
        if (!h.hasCheckpoint("opened")) {
            return {};
        }
        return h.checkpoint("opened");
    }
};

// Every cell of the grid and every preview pixel in its colour, the cursor at
// the top left, the colour as at a normal start.
void expectShown(const platform::Snapshot& s, int w, int h, const PixelAt& pixel, const std::string& what) {
    ASSERT_EQ(s.height, 350) << what;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            EXPECT_TRUE(cellFilled(s, c, r, pixel(c, r))) << what << ": cell " << c << "," << r;
            EXPECT_EQ(s.pixel(40 + c, 50 + r), pixel(c, r)) << what << ": preview " << c << "," << r;
        }
    }
    if (w > 1 || h > 1) {  // a 1 by 1 grid is all cursor
        EXPECT_EQ(s.pixel(150 + 5 * w, 50 + 5 * h), 14) << what << ": the grid drawn over the cells";
    }
    EXPECT_TRUE(outlineAt(s, 0, 0)) << what;
    EXPECT_EQ(s.textRow(2).substr(0, 16), "cursor: 1 , 1   ") << what;
    EXPECT_EQ(s.pixel(72, 5), 1) << what << ": the swatch";
    EXPECT_EQ(s.textRow(1).substr(0, 6), "Color:") << what;
    EXPECT_EQ(s.pixel(39, 49), 8) << what << ": the preview frame";
    EXPECT_EQ(s.pixel(41 + w, 51 + h), 0) << what << ": nothing beyond the frame";
}

TEST_F(ContinueTest, WholeSpriteFilesComeUpAsSavedAndSaveAgainByteForByte) {
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{10, 10}, Case{13, 7}, Case{90, 49}, Case{1, 1}, Case{8, 1}, Case{2, 49}}) {
        const std::string what = std::to_string(c.w) + " by " + std::to_string(c.h);
        const Bytes file = savedFile(c.w, c.h, pattern);
        pngread::OpenedSprite opened;
        const platform::Snapshot s = openAndSave(file, opened);
        expectShown(s, c.w, c.h, pattern, what);
        EXPECT_TRUE(opened.notes.empty()) << what;
        EXPECT_EQ(readBytes(dir.path / "again.spr"), file) << what;
    }
}

TEST_F(ContinueTest, ACutShortFileComesUpWithItsMissingPixelsInColourZeroAndSavesWhole) {
    struct Case {
        int w, h;
        int presentPixels;  // row by row: those whose four plane bits are in the file
        std::string missing;
    };
    // 4 by 3 lacks its whole bottom row; 5 by 2 has only planes 0 and 1 of
    // row 1, so no pixel of it; 9 by 3 lacks one byte, pixel 8 of row 2.
    for (const Case& c : {Case{4, 3, 8, "its bottom row is missing"}, Case{4, 49, 192, "its bottom row is missing"},
                          Case{5, 2, 5, "its bottom row is missing"},
                          Case{9, 3, 26, "the last pixel of its bottom row is missing"},
                          Case{3, 5, 6, "its bottom 3 rows are missing"}}) {
        const std::string what = std::to_string(c.w) + " by " + std::to_string(c.h);
        const PixelAt shown = [&](int i, int j) { return j * c.w + i < c.presentPixels ? pattern(i, j) : 0; };
        pngread::OpenedSprite opened;
        const platform::Snapshot s = openAndSave(cutShortFile(c.w, c.h, pattern), opened);
        expectShown(s, c.w, c.h, shown, what);
        ASSERT_EQ(opened.notes.size(), 1u) << what;
        EXPECT_EQ(opened.notes[0].kind, "note") << what;
        EXPECT_EQ(opened.notes[0].message, "cut short by an older editor; " + c.missing + " and come up in colour 0")
            << what;
        EXPECT_EQ(readBytes(dir.path / "again.spr"), savedFile(c.w, c.h, shown)) << what << ": written whole";
    }
}

TEST_F(ContinueTest, APngInTheDefaultColoursComesUpAsDrawn) {
    for (const auto& [w, h] : {std::pair{16, 3}, std::pair{90, 49}, std::pair{1, 1}}) {
        const std::string what = std::to_string(w) + " by " + std::to_string(h);
        pngread::OpenedSprite opened;
        const platform::Snapshot s = openAndSave(rgbaPngOf(w, h, pattern), opened);
        expectShown(s, w, h, pattern, what);
        EXPECT_TRUE(opened.notes.empty()) << what;
        EXPECT_EQ(readBytes(dir.path / "again.spr"), savedFile(w, h, pattern)) << what;
    }
}

TEST_F(ContinueTest, APaletteOfOtherColoursIsTakenToTheNearestWithAWarning) {
    // Entry 0 is the default red, 1 an orange nearest light red (12), 2 a
    // dark blue nearest blue (1).
    const std::vector<Rgba8> palette = {defaultRgba(4), {0xF0, 0x60, 0x50, 255}, {0x10, 0x10, 0x90, 255}};
    const std::vector<std::uint8_t> indices = {0, 1, 2, 1, 0, 2};
    const PixelAt mapped = [&](int i, int j) {
        const int attributes[] = {4, 12, 1};
        return attributes[indices[static_cast<std::size_t>(j * 3 + i)]];
    };
    pngread::OpenedSprite opened;
    const platform::Snapshot s = openAndSave(spritetool::testing::palettePng(3, 2, indices, palette), opened);
    expectShown(s, 3, 2, mapped, "palette");
    ASSERT_EQ(opened.notes.size(), 1u);
    EXPECT_EQ(opened.notes[0].kind, "warning");
    EXPECT_EQ(opened.notes[0].message,
              "colours changed to the nearest default colour: #F06050 -> 12 (#FF5555), #101090 -> 1 (#0000AA)");
    EXPECT_EQ(readBytes(dir.path / "again.spr"), savedFile(3, 2, mapped));
}

TEST_F(ContinueTest, FilesThatAreNoSpriteAreRefusedWithOneLine) {
    std::vector<Rgba8> seventeen;
    for (int k = 0; k < 17; ++k) {
        seventeen.push_back({static_cast<std::uint8_t>(k * 15), 0, 0, 255});
    }
    Bytes damaged = rgbaPngOf(4, 4, pattern);
    damaged.resize(damaged.size() - 20);
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;  // writes the file, or not
        std::string error;
    };
    const Case cases[] = {
        {"no such file", [](const std::filesystem::path&) {}, "cannot be read: No such file or directory"},
        {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "cannot be read: Is a directory"},
        {"an empty file", [](const std::filesystem::path& p) { writeBytes(p, {}); },
         "not a sprite file: the file has 0 bytes, fewer than the 7 of a sprite file's header"},
        {"a wrong marker", [](const std::filesystem::path& p) { writeBytes(p, Bytes(20, 0x41)); },
         "not a sprite file: the first byte is 0x41, not the sprite file marker 0xFD"},
        {"a sprite wider than the grid",
         [](const std::filesystem::path& p) { writeBytes(p, savedFile(100, 2, pattern)); },
         "the sprite is 100 by 2 pixels; the editor takes at most 90 by 49"},
        {"a sprite taller than the grid",
         [](const std::filesystem::path& p) { writeBytes(p, savedFile(8, 50, pattern)); },
         "the sprite is 8 by 50 pixels; the editor takes at most 90 by 49"},
        {"a PNG wider than a sprite", [](const std::filesystem::path& p) { writeBytes(p, rgbaPngOf(91, 1, pattern)); },
         "the picture is 91 by 1 pixels; a sprite is at most 90 by 49"},
        {"a PNG of 17 colours",
         [&](const std::filesystem::path& p) { writeBytes(p, spritetool::testing::rgbaPng(17, 1, seventeen)); },
         "the picture has 17 colours; a sprite has at most 16"},
        {"a damaged PNG", [&](const std::filesystem::path& p) { writeBytes(p, damaged); }, "damaged PNG: "},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir.path / c.what;
        c.make(path);
        const pngread::OpenedSprite opened = pngread::openSprite(path.string());
        EXPECT_FALSE(opened.ok()) << c.what;
        EXPECT_EQ(opened.error.substr(0, c.error.size()), c.error) << c.what << ": " << opened.error;
        EXPECT_EQ(opened.error.find('\n'), std::string::npos) << c.what;
    }
}

TEST_F(ContinueTest, TheKeyThatLeavesTheInstructionsPaintsNothing) {
    // A space ends the instruction screen; with no size prompt to read it,
    // it must not reach the editor's loop as a paint.
    const PixelAt blank = [](int, int) { return 0; };
    pngread::OpenedSprite opened;
    writeBytes(dir.path / "blank.spr", savedFile(5, 5, blank));
    opened = pngread::openSprite(dir.file("blank.spr"));
    ASSERT_TRUE(opened.ok()) << opened.error;
    platform::HeadlessHost h;
    h.script().press(keys::space).idle(3).checkpoint("opened");
    spritefile::PosixFileSystem files;
    EXPECT_TRUE(runEditor(h, files, opened.sprite).scriptExhausted());
    expectShown(h.checkpoint("opened"), 5, 5, blank, "blank");
}

}  // namespace
}  // namespace morv::testing
