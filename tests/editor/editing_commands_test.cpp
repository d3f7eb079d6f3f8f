// The editing commands of the editor's page, through the whole program: each
// case opens a small sprite, sends the keys, saves, and reads the file back;
// then the same with Ctrl+Z after the keys, which must give the sprite back
// as it was opened.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "spritefile/file_system.h"
#include "support/editor_fixture.h"
#include "support/sprite_bytes.h"
#include "support/sprite_pictures.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;
using Keys = std::function<void(platform::Script&)>;

constexpr platform::PcKey keyF{0x21}, keyR{0x13}, keyH{0x23}, keyV{0x2F}, keyP{0x19}, keyL{0x26}, keyZ{0x2C},
    keyY{0x15};
const platform::KeyModifiers shift{.shift = true};
const platform::KeyModifiers ctrl{.ctrl = true};

struct Edited {
    Bytes saved;
    int bells = 0;  // before the save's own
};

// Opens `start` (cursor at the top left, colour 1), sends `keys`, and saves.
Edited edit(const Picture& start, const Keys& keys, bool thenUndo = false) {
    const TempDir dir;
    platform::HeadlessHost host;
    platform::Script& s = host.script();
    s.press(keys::space);  // leaves the instruction screen
    keys(s);
    if (thenUndo) {
        s.press(keyZ, ctrl);
    }
    s.checkpoint("edited").press(keys::f(3)).line("y").line(dir.file("s.spr")).press(keys::escape);
    spritefile::PosixFileSystem files;
    EXPECT_TRUE(runEditor(host, files, pixelsOf(start)).scriptExhausted());
    return {readBytes(dir.file("s.spr")), host.checkpoint("edited").bells};
}

struct Case {
    const char* what;
    Picture start;
    Keys keys;
    Picture expected;
};

// Each case's keys give `expected`, sound no bell, and one Ctrl+Z gives the
// start back (no bell either, unless the keys changed nothing).
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Edited done = edit(c.start, c.keys);
        EXPECT_EQ(done.saved, fileOf(c.expected)) << c.what;
        EXPECT_EQ(done.bells, 0) << c.what;
        const Edited undone = edit(c.start, c.keys, true);
        EXPECT_EQ(undone.saved, fileOf(c.start)) << c.what << ", undone";
        EXPECT_EQ(undone.bells, c.start == c.expected ? 1 : 0) << c.what << ": no stroke, so nothing to undo";
    }
}

Keys press(platform::PcKey key, platform::KeyModifiers m = {}) {
    return [=](platform::Script& s) { s.press(key, m); };
}
// Colour 1 plus `steps` presses of F1.
Keys colourThen(int steps, const Keys& then) {
    return [=](platform::Script& s) {
        for (int i = 0; i < steps; ++i) s.press(keys::f(1));
        then(s);
    };
}
// The cursor moved to (column, row) with the keypad's arrows, then `then`.
Keys at(int column, int row, const Keys& then) {
    return [=](platform::Script& s) {
        for (int i = 0; i < column; ++i) s.press(keys::keypadRight);
        for (int i = 0; i < row; ++i) s.press(keys::keypadDown);
        then(s);
    };
}

// The sprites are laid out as they look.
// clang-format off
TEST(EditingCommands, Fill) {
    check({
        {"joined through sides, not the diagonal",
         {"1100",
          "1100",
          "0011",
          "0011"},
         colourThen(1, press(keyF)),
         {"2200",
          "2200",
          "0011",
          "0011"}},
        {"round a bend, and Shift makes no difference",
         {"0000",
          "0330",
          "0030",
          "3330"},
         at(3, 3, colourThen(3, press(keyF, shift))),
         {"4444",
          "4334",
          "4434",
          "3334"}},
        {"along a path that turns down, up and down again",
         {"01000",
          "01010",
          "01010",
          "00010",
          "11110"},
         colourThen(1, press(keyF)),
         {"21222",
          "21212",
          "21212",
          "22212",
          "11112"}},
        {"runs longer than eight cells, one side not joined",
         {"00000000000100000000",
          "11111111110111111110",
          "00000000000000000001"},
         colourThen(1, press(keyF)),
         {"22222222222100000000",
          "11111111112111111110",
          "22222222222222222221"}},
        {"a cell enclosed",
         {"555",
          "505",
          "555"},
         at(1, 1, press(keyF)),
         {"555",
          "515",
          "555"}},
        {"in the colour the cells already have: no change",
         {"11",
          "10"},
         press(keyF),
         {"11",
          "10"}},
    });
}

TEST(EditingCommands, Replace) {
    check({
        {"every cell of the cursor cell's colour, joined or not",
         {"1201",
          "2112",
          "0210"},
         colourThen(2, press(keyR)),
         {"3203",
          "2332",
          "0230"}},
        {"colour 0 too",
         {"10",
          "01"},
         at(1, 0, colourThen(5, press(keyR))),
         {"16",
          "61"}},
    });
}

TEST(EditingCommands, Mirrors) {
    check({
        {"left to right, odd width",
         {"123",
          "456"},
         press(keyH),
         {"321",
          "654"}},
        {"left to right, even width",
         {"1234",
          "5670"},
         press(keyH),
         {"4321",
          "0765"}},
        {"left to right, rows of more than eight cells",
         {"0123456789ABCDE",
          "FEDCBA987654321"},
         press(keyH),
         {"EDCBA9876543210",
          "123456789ABCDEF"}},
        {"top to bottom, odd height",
         {"12",
          "34",
          "56"},
         press(keyV),
         {"56",
          "34",
          "12"}},
        {"top to bottom, even height",
         {"12",
          "34",
          "56",
          "78"},
         press(keyV, shift),
         {"78",
          "56",
          "34",
          "12"}},
        {"a symmetric sprite: no change",
         {"121",
          "343"},
         press(keyH),
         {"121",
          "343"}},
    });
}

TEST(EditingCommands, ShiftsWrapAround) {
    check({
        {"1x1 right", {"7"}, press(keys::right, shift), {"7"}},
        {"1x1 up", {"7"}, press(keys::up, shift), {"7"}},
        {"1xN down", {"1", "2", "3"}, press(keys::down, shift), {"3", "1", "2"}},
        {"1xN up", {"1", "2", "3"}, press(keys::up, shift), {"2", "3", "1"}},
        {"1xN left: no change", {"1", "2", "3"}, press(keys::left, shift), {"1", "2", "3"}},
        {"Nx1 right", {"123"}, press(keys::right, shift), {"312"}},
        {"Nx1 left", {"123"}, press(keys::left, shift), {"231"}},
        {"Nx1 down: no change", {"123"}, press(keys::down, shift), {"123"}},
        {"a grid, right",
         {"120",
          "340"},
         press(keys::right, shift),
         {"012",
          "034"}},
        {"a grid, down",
         {"12",
          "34",
          "00"},
         press(keys::down, shift),
         {"00",
          "12",
          "34"}},
    });
}

TEST(EditingCommands, LinesInEveryOctant) {
    // From the mark at (3, 3) of a 7 by 7 sprite to each target, both ends
    // included, the cells Bresenham's line takes.
    struct Line {
        int toColumn, toRow;
        std::vector<std::pair<int, int>> cells;
    };
    const Line lines[] = {
        {6, 4, {{3, 3}, {4, 3}, {5, 4}, {6, 4}}}, {6, 2, {{3, 3}, {4, 3}, {5, 2}, {6, 2}}},
        {0, 4, {{3, 3}, {2, 3}, {1, 4}, {0, 4}}}, {0, 2, {{3, 3}, {2, 3}, {1, 2}, {0, 2}}},
        {4, 6, {{3, 3}, {3, 4}, {4, 5}, {4, 6}}}, {2, 6, {{3, 3}, {3, 4}, {2, 5}, {2, 6}}},
        {4, 0, {{3, 3}, {3, 2}, {4, 1}, {4, 0}}}, {2, 0, {{3, 3}, {3, 2}, {2, 1}, {2, 0}}},
        {6, 6, {{3, 3}, {4, 4}, {5, 5}, {6, 6}}}, {3, 3, {{3, 3}}},
    };
    std::vector<Case> cases;
    std::vector<std::string> names;
    names.reserve(std::size(lines));
    for (const Line& line : lines) {
        Picture expected(7, "0000000");
        for (const auto& [c, r] : line.cells) {
            expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '1';
        }
        const int toColumn = line.toColumn;
        const int toRow = line.toRow;
        names.push_back("to " + std::to_string(toColumn) + "," + std::to_string(toRow));
        cases.push_back({names.back().c_str(), Picture(7, "0000000"),
                         at(3, 3,
                            [=](platform::Script& s) {
                                s.press(keyL);
                                for (int c = 3; c < toColumn; ++c) s.press(keys::right);
                                for (int c = 3; c > toColumn; --c) s.press(keys::left);
                                for (int r = 3; r < toRow; ++r) s.press(keys::down);
                                for (int r = 3; r > toRow; --r) s.press(keys::up);
                                s.press(keyL);
                            }),
                         expected});
    }
    check(cases);
}

TEST(EditingCommands, EscDropsTheLinesMark) {
    check({
        {"the line starts at the mark made after Esc",
         {"0000", "0000"},
         [](platform::Script& s) {
             s.press(keyL).press(keys::right).press(keys::escape).press(keyL);
             s.press(keys::right).press(keys::right).press(keys::down).press(keyL);
         },
         {"0100", "0011"}},
    });
}

TEST(EditingCommands, CtrlWithTheArrowsDraws) {
    check({
        {"each cell the cursor comes to, not the one it left",
         {"0000", "0000"},
         [](platform::Script& s) {
             s.press(keys::right, ctrl).press(keys::right, ctrl).press(keys::down, ctrl).press(keys::right, ctrl);
             s.keyUp(keys::leftCtrl);
         },
         {"0110", "0011"}},
        {"against an edge nothing is painted",
         {"00",
          "00"},
         [](platform::Script& s) { s.press(keys::left, ctrl).press(keys::up, ctrl).keyUp(keys::leftCtrl); },
         {"00",
          "00"}},
    });
}

TEST(EditingCommands, EachRunOfCtrlArrowsIsOneStroke) {
    // Ctrl let go between the second and the third press: two strokes, and
    // one Ctrl+Z takes back only the second run.
    const Keys keys = [](platform::Script& s) {
        s.press(keys::right, ctrl).press(keys::right, ctrl).keyUp(keys::leftCtrl);
        s.press(keys::right, ctrl).keyUp(keys::leftCtrl);
    };
    EXPECT_EQ(edit({"0000"}, keys).saved, fileOf({"0111"}));
    EXPECT_EQ(edit({"0000"}, keys, true).saved, fileOf({"0110"}));
}

// Keys that arrive together run one inside another: each handler after the
// first runs at a dispatch point of the one before, before that one has
// drawn its cells (an undo inside a fill, a mirror inside a shift). Every
// cell's box on the grid shows the colour of its preview pixel at the end,
// and the saved file is that picture.
TEST(EditingCommands, KeysArrivingTogetherLeaveTheGridShowingTheSprite) {
    // Rows of many colours, and rows that a mirror changes in two runs.
    const Picture start = {
        "0000222",
        "0123456",
        "789ABCD",
        "EF01234",
        "0022200",
        "56789AB",
        "CDEF012",
    };
    const int width = widthOf(start);
    const int height = heightOf(start);
    for (const Keys& burst : std::vector<Keys>{
             [](platform::Script& s) { s.press(keyH).press(keyV).press(keyF).press(keyR); },
             [](platform::Script& s) { s.press(keyF).press(keyZ, ctrl).press(keyH).press(keyV); },
             [](platform::Script& s) { s.press(keyH).press(keys::right, shift).press(keyZ, ctrl).press(keyV); },
         }) {
        const TempDir dir;
        platform::HeadlessHost host;
        platform::Script& s = host.script();
        s.press(keys::space);
        s.together(burst);
        s.idle(4).checkpoint("edited").press(keys::f(3)).line("y").line(dir.file("s.spr")).press(keys::escape);
        spritefile::PosixFileSystem files;
        EXPECT_TRUE(runEditor(host, files, pixelsOf(start)).scriptExhausted());
        const platform::Snapshot& shot = host.checkpoint("edited");
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                // Inside the box, away from its grid lines and the cursor's outline.
                const int gridX = editor::layout::gridLeft + editor::layout::cellPitch * c + 2;
                const int gridY = editor::layout::gridTop + editor::layout::cellPitch * r + 2;
                ASSERT_EQ(shot.pixel(gridX, gridY),
                          shot.pixel(editor::layout::previewLeft + c, editor::layout::previewTop + r))
                    << "cell " << c << "," << r;
            }
        }
        const Bytes saved = readBytes(dir.file("s.spr"));
        EXPECT_EQ(saved, expectedSpriteFile(width, height, [&](int c, int r) {
                      return shot.pixel(editor::layout::previewLeft + c, editor::layout::previewTop + r);
                  }));
    }
}

// The screen a command leaves is the one opening its result gives: every
// box, grid line, the cursor's outline and the preview, whether a row changed
// in a few runs of one colour or in cells of colours of their own.
TEST(EditingCommands, ManyCellsChangedShowAsOpeningTheResultShowsThem) {
    const Picture start = {
        "0123456", "7777AB7", "EF01234", "5555555", "C9EF912", "3333338",
    };
    const auto screenAfter = [](const Picture& opened, const Keys& keys) {
        platform::HeadlessHost host;
        host.script().press(keys::space);
        keys(host.script());
        host.script().idle(2).checkpoint("shown").press(keys::escape);
        spritefile::PosixFileSystem files;
        EXPECT_TRUE(runEditor(host, files, pixelsOf(opened)).scriptExhausted());
        return host.checkpoint("shown");
    };
    const auto previewOf = [&](const platform::Snapshot& shot) {
        Picture p(start.size(), std::string(start[0].size(), '0'));
        for (int r = 0; r < heightOf(start); ++r) {
            for (int c = 0; c < widthOf(start); ++c) {
                p[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    "0123456789ABCDEF"[shot.pixel(editor::layout::previewLeft + c, editor::layout::previewTop + r)];
            }
        }
        return p;
    };
    const Keys none = [](platform::Script&) {};
    // Each command, and the keys that bring the cursor where it left it.
    const std::vector<std::tuple<const char*, Keys, Keys>> commands = {
        {"H", press(keyH), none},
        {"V", press(keyV), none},
        {"Shift+Right", press(keys::right, shift), none},
        {"Shift+Down", press(keys::down, shift), none},
        {"R", [](platform::Script& s) { s.press(keys::keypadRight).press(keyR).press(keys::keypadLeft); }, none},
        {"H then Ctrl+Z", [](platform::Script& s) { s.press(keyH).press(keyZ, ctrl); }, none},
        {"V then Ctrl+Z, Ctrl+Y", [](platform::Script& s) { s.press(keyV).press(keyZ, ctrl).press(keyY, ctrl); }, none},
        // The cursor inside the cells that change; then on a cell that does
        // not, whose box a space paint drew over its grid lines and the cursor.
        {"Right, Down, V", [](platform::Script& s) { s.press(keys::keypadRight).press(keys::keypadDown).press(keyV); },
         [](platform::Script& s) { s.press(keys::keypadRight).press(keys::keypadDown); }},
        {"Down 3 times, P, Space, H",
         [](platform::Script& s) {
             s.press(keys::keypadDown).press(keys::keypadDown).press(keys::keypadDown);
             s.press(keyP).press(keys::space).press(keyH);
         },
         [](platform::Script& s) {
             s.press(keys::keypadDown).press(keys::keypadDown).press(keys::keypadDown).press(keyP);
         }},
    };
    for (const auto& [what, keys, cursorBack] : commands) {
        const platform::Snapshot edited = screenAfter(start, keys);
        const Picture result = previewOf(edited);
        const platform::Snapshot opened = screenAfter(result, cursorBack);
        ASSERT_EQ(edited.pixels.size(), opened.pixels.size()) << what;
        for (std::size_t i = 0; i < opened.pixels.size(); ++i) {
            ASSERT_EQ(edited.pixels[i], opened.pixels[i])
                << what << ": pixel " << i % static_cast<std::size_t>(opened.width) << ","
                << i / static_cast<std::size_t>(opened.width);
        }
    }
}

TEST(EditingCommands, PickTakesTheCursorCellsColour) {
    // P at (1, 0), then the space bar paints (0, 1) with it.
    const Picture start{"09", "00"};
    const Edited done = edit(start, [](platform::Script& s) {
        s.press(keys::keypadRight).press(keyP).press(keys::keypadLeft).press(keys::keypadDown).press(keys::space);
    });
    EXPECT_EQ(done.saved, fileOf({"09", "90"}));
}

TEST(EditingCommands, TheLettersAreTypedWhereALineIsRead) {
    // On the dialog page the command letters are ordinary keys again.
    const TempDir dir;
    platform::HeadlessHost host;
    platform::Script& s = host.script();
    s.press(keys::space).press(keys::f(3)).line("y");
    s.type(dir.file("")).press(keyF).press(keyR).press(keyH).press(keyV).press(keyP).press(keyL, shift);
    s.press(keys::enter).press(keys::escape);
    spritefile::PosixFileSystem files;
    EXPECT_TRUE(runEditor(host, files, pixelsOf({"12"})).scriptExhausted());
    EXPECT_EQ(readBytes(dir.file("frhvpL")), fileOf({"12"}));
}

// clang-format on

class LineMarkTest : public EditorTest {};

TEST_F(LineMarkTest, TheMarkIsOverTheGridNotInThePage) {
    openEditor(script, 6, 6);
    script.press(keys::keypadRight).press(keys::keypadDown).idle(1);
    checkpoint("before");
    script.press(keyL).idle(1);
    checkpoint("marked");
    script.press(keys::f(10)).type("n").checkpoint("dialog").press(keys::enter).idle(1);
    checkpoint("back");
    script.press(keys::escape).idle(1);
    checkpoint("dropped");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_FALSE(at("before").mark.shown);
    const platform::MarkView& mark = at("marked").mark;
    EXPECT_TRUE(mark.shown);
    EXPECT_EQ(mark.box, (platform::PixelRect{156, 56, 4, 4})) << "inside cell (1, 1)";
    EXPECT_EQ(at("marked").pixels, at("before").pixels) << "nothing drawn into the page";
    EXPECT_FALSE(at("dialog").mark.shown) << "not over the dialog";
    EXPECT_TRUE(at("back").mark.shown);
    EXPECT_FALSE(at("dropped").mark.shown);
}

}  // namespace
}  // namespace morv::testing
