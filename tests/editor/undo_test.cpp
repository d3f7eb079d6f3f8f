// Undo and redo through the whole program: what a stroke is, the redo that a
// new stroke drops, the limit of the history, the bell when nothing is left,
// and what the keys do where the editor screen is not up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pngread/sprite_opener.h"
#include "spritefile/sprite_file.h"
#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;
using Cells = std::map<std::pair<int, int>, int>;  // (column, row) -> colour; every other cell 0

constexpr platform::PcKey keyZ{0x2C};
constexpr platform::PcKey keyY{0x15};
// The fields not named keep their defaults. Designated initialisers must follow the order the
// struct declares its fields in, so shift stands before ctrl below.
const platform::KeyModifiers ctrl{.ctrl = true};
const platform::KeyModifiers ctrlShift{.shift = true, .ctrl = true};

// These helpers hand the script back so that calls chain and nest: undo(undo(script)) presses
// Ctrl+Z twice.
platform::Script& undo(platform::Script& s) { return s.press(keyZ, ctrl); }
platform::Script& redo(platform::Script& s) { return s.press(keyY, ctrl); }
platform::Script& shiftRedo(platform::Script& s) { return s.press(keyZ, ctrlShift); }

constexpr int left = 0;
// A cell takes 5 pixels each way and its left and top edges are grid lines; the 2 added puts the
// pointer clear of them. Column 1 has its line at x = 155 and the next at 160, and insideX(1) is
// 157.
int insideX(int c) { return 150 + 5 * c + 2; }
int insideY(int r) { return 50 + 5 * r + 2; }

platform::Script& click(platform::Script& s, int c, int r) {
    return s.pointer(insideX(c), insideY(r)).button(left, true).button(left, false);
}

// Every cell of a w by h grid and its preview pixel hold the colours of `cells`.
void expectCells(const platform::Snapshot& s, int w, int h, const Cells& cells, const std::string& what) {
    // All w * h cells are looked at, not just those listed, so a stray painted cell fails as
    // surely as a missing one.
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const auto found = cells.find({c, r});
            const int colour = found == cells.end() ? 0 : found->second;
            EXPECT_TRUE(cellFilled(s, c, r, colour)) << what << ": cell " << c << "," << r << " not " << colour;
            // The preview shows one pixel a cell, with cell (0, 0) at (40, 50).
            EXPECT_EQ(s.pixel(40 + c, 50 + r), colour) << what << ": preview " << c << "," << r;
        }
    }
}

// The lambda gets column and row in the order of the keys of Cells, and a cell not listed is
// written as 0, the same rule expectCells follows.
Bytes savedFile(int w, int h, const Cells& cells) {
    return expectedSpriteFile(w, h, [&](int c, int r) {
        const auto found = cells.find({c, r});
        return found == cells.end() ? 0 : found->second;
    });
}

// The tests first queue keys and named checkpoints on the script; run() then plays them, and only
// after it can at() give the snapshot of a name.
class UndoTest : public EditorTest {};

TEST_F(UndoTest, OneUndoTakesBackOneStroke) {
    using Strokes = std::function<void(platform::Script&)>;
    // `afterUndo` is what a single Ctrl+Z must leave: an empty map where the whole picture was one
    // stroke, the earlier stroke's cells where there were two.
    struct Case {
        const char* what;
        Strokes strokes;
        Cells afterUndo;
    };
    const Case cases[] = {
        {"two space paints: the second",
         [](platform::Script& s) { s.press(keys::space).press(keys::keypadRight).press(keys::space); },
         {{{0, 0}, 1}}},
        {"one press dragged over three cells: all of them",
         [](platform::Script& s) {
             s.pointer(insideX(2), insideY(2)).button(left, true).idle(1);
             s.pointer(insideX(3), insideY(2)).idle(1).pointer(insideX(4), insideY(3)).idle(1);
             s.button(left, false).idle(1);
         },
         {}},
        {"two clicks: the second", [](platform::Script& s) { click(click(s, 2, 2), 4, 4); }, {{{2, 2}, 1}}},
        {"a click, then a space paint elsewhere: the space paint",
         [](platform::Script& s) { click(s, 2, 2).idle(1).press(keys::keypadRight).press(keys::space); },
         {{{2, 2}, 1}}},
        {"a drag whose colour changes while the button is held: all of it",
         [](platform::Script& s) {
             // F1 steps the colour from 1 to 2 between the two cells, so the one stroke holds a
             // cell in each colour and a single undo must clear both.
             s.pointer(insideX(1), insideY(1)).button(left, true).idle(1).press(keys::f(1));
             s.pointer(insideX(2), insideY(1)).idle(1).button(left, false).idle(1);
         },
         {}},
        {"a paint that changes nothing is no stroke: the one before it",
         [](platform::Script& s) {
             // The third space puts colour 1 on (1, 0), which already has it. Were that a stroke,
             // the undo would take back nothing visible and (1, 0) would still be 1.
             s.press(keys::space).press(keys::keypadRight).press(keys::space).press(keys::space);
         },
         {{{0, 0}, 1}}},
        {"a drag back over its own cells: its first colours come back",
         [](platform::Script& s) {
             s.press(keys::f(1)).press(keys::space).press(keys::f(2));  // (0, 0) in 2, then colour 1
             // The drag paints (0, 0) in 1, then (1, 0), then comes back to (0, 0), by now 1. The
             // undo must restore the 2 from before the button went down, not the 1 met on the way
             // back.
             s.pointer(insideX(0), insideY(0)).button(left, true).idle(1);
             s.pointer(insideX(1), insideY(0)).idle(1).pointer(insideX(0), insideY(0)).idle(1);
             s.button(left, false).idle(1);
         },
         {{{0, 0}, 2}}},
    };
    for (const Case& c : cases) {
        // A host of its own for each case, so that neither strokes nor bells carry over from the
        // case before.
        platform::HeadlessHost h;
        openEditor(h.script(), 6, 6);
        c.strokes(h.script());
        undo(h.script()).checkpoint("undone");
        EXPECT_TRUE(runEditor(h).scriptExhausted()) << c.what;
        expectCells(h.checkpoint("undone"), 6, 6, c.afterUndo, c.what);
        // No bell means that the undo did find a stroke, which the cells alone would not tell in a
        // case that ends with a blank grid.
        EXPECT_EQ(h.checkpoint("undone").bells, 0) << c.what;
    }
}

TEST_F(UndoTest, RedoDoesTheStrokesAgainWithEitherKey) {
    openEditor(script, 6, 6);
    script.press(keys::space);    // A: (0, 0)
    click(script, 3, 2).idle(1);  // B: (3, 2)
    // B is undone first and A second, so the redos below bring back A first: the stroke undone
    // last is the first to be redone.
    undo(undo(script)).checkpoint("both undone");
    redo(script).checkpoint("A again");
    shiftRedo(script).checkpoint("B again");
    redo(script).checkpoint("nothing to redo");
    EXPECT_TRUE(run().scriptExhausted());

    expectCells(at("both undone"), 6, 6, {}, "both undone");
    expectCells(at("A again"), 6, 6, {{{0, 0}, 1}}, "A again");
    expectCells(at("B again"), 6, 6, {{{0, 0}, 1}, {{3, 2}, 1}}, "B again");
    EXPECT_EQ(at("B again").bells, 0);
    // Both strokes are back by now, so the third redo rings once and leaves the screen pixel for
    // pixel as it was.
    EXPECT_EQ(at("nothing to redo").bells, 1);
    EXPECT_EQ(at("nothing to redo").pixels, at("B again").pixels);
}

TEST_F(UndoTest, ANewStrokeAfterAnUndoDropsWhatCouldBeRedone) {
    openEditor(script, 6, 6);
    script.press(keys::space);    // A: (0, 0)
    click(script, 3, 2).idle(1);  // B: (3, 2)
    undo(script);
    // C drops B from what can be redone. The history is then A, C: the redo is refused, and the
    // undos that follow take C, then A, then nothing.
    click(script, 5, 5).idle(1);  // C: (5, 5)
    redo(script).checkpoint("redo refused");
    undo(script).checkpoint("C undone");
    undo(script).checkpoint("A undone");
    undo(script).checkpoint("nothing left");
    EXPECT_TRUE(run().scriptExhausted());
    expectCells(at("redo refused"), 6, 6, {{{0, 0}, 1}, {{5, 5}, 1}}, "redo refused");
    EXPECT_EQ(at("redo refused").bells, 1);
    expectCells(at("C undone"), 6, 6, {{{0, 0}, 1}}, "C undone");
    expectCells(at("A undone"), 6, 6, {}, "B is gone from the history: the next undo is A's");
    // One bell from the refused redo and one from the last undo; the two undos that found a stroke
    // rang none.
    EXPECT_EQ(at("nothing left").bells, 2);
}

TEST_F(UndoTest, UndoWithNothingToUndoRingsTheBellAndChangesNothing) {
    openEditor(script, 6, 6);
    checkpoint("before");
    undo(script).checkpoint("first");
    script.press(keys::space);
    // The first of these takes back the space paint, the second finds nothing: one more bell, two
    // in all since "before".
    undo(undo(script)).checkpoint("second");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("first").bells, at("before").bells + 1);
    EXPECT_EQ(at("first").pixels, at("before").pixels);
    EXPECT_EQ(at("second").bells, at("before").bells + 2);
    EXPECT_EQ(at("second").pixels, at("before").pixels);
}

TEST_F(UndoTest, TheLastThousandStrokesCanBeUndone) {
    // 1,001 strokes on one cell, each changing its colour: 1, 2, 1, 2, ...
    openEditor(script, 4, 4);
    constexpr int strokes = 1001;
    for (int k = 0; k < strokes; ++k) {
        if (k > 0) {
            // The colour has to change each time, since painting a cell in the colour it has is no
            // stroke. Odd k goes up to 2, even k back to 1, so the last stroke, k = 1000, paints
            // 1.
            script.press(keys::f(k % 2 == 1 ? 1 : 2));
        }
        script.press(keys::space);
    }
    checkpoint("painted");
    // The history holds 1,000 of the 1,001 strokes, so k = 0 has fallen out. After 999 undos k = 1
    // is the last still done and the cell is 2; the 1,000th undo shows the 1 of k = 0, which no
    // undo can reach.
    for (int k = 0; k < 999; ++k) {
        undo(script);
    }
    checkpoint("999 undone");
    undo(script).checkpoint("1000 undone");
    undo(script).checkpoint("one too many");
    EXPECT_TRUE(run().scriptExhausted());
    expectCells(at("painted"), 4, 4, {{{0, 0}, 1}}, "the last stroke painted 1");
    expectCells(at("999 undone"), 4, 4, {{{0, 0}, 2}}, "back at the second stroke");
    expectCells(at("1000 undone"), 4, 4, {{{0, 0}, 1}}, "back at the first stroke, which stays");
    EXPECT_EQ(at("1000 undone").bells, 0);
    EXPECT_EQ(at("one too many").bells, 1);
    EXPECT_EQ(at("one too many").pixels, at("1000 undone").pixels);
}

TEST_F(UndoTest, UndoLeavesTheCursorAndTheColourAndRedrawsTheGrid) {
    openEditor(script, 6, 6);
    script.press(keys::keypadRight).press(keys::space);                        // (1, 0) in colour 1
    script.press(keys::f(1)).press(keys::keypadDown).press(keys::keypadDown);  // colour 2, cursor (1, 2)
    undo(script).checkpoint("undone");
    EXPECT_TRUE(run().scriptExhausted());
    const platform::Snapshot& s = at("undone");
    expectCells(s, 6, 6, {}, "undone");
    // The text gives the row first and counts from 1, so the cursor at column 1, row 2 reads "3 ,
    // 2".
    EXPECT_EQ(s.textRow(2).substr(0, 13), "cursor: 3 , 2");
    EXPECT_TRUE(outlineAt(s, 1, 2));
    EXPECT_EQ(s.pixel(72, 5), 2) << "the swatch keeps the current colour";
    // Offsets 0 to 5 take in both corners of the cell's 5-pixel pitch, so a redraw of the cell
    // that ate into its top or left line would show.
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(s.pixel(155 + i, 50), 14) << "the grid line above the undone cell, pixel " << i;
        EXPECT_EQ(s.pixel(155, 50 + i), 14) << "the grid line left of the undone cell, pixel " << i;
    }
}

TEST_F(UndoTest, AnUndoneStrokeIsNotSaved) {
    TempDir dir;
    openEditor(script, 7, 3);
    script.press(keys::space);  // (0, 0)
    click(script, 6, 2).idle(1);
    click(script, 3, 1).idle(1);
    undo(script);
    script.press(keys::f(3)).line("y").line(dir.file("a.spr")).press(keys::escape);
    EXPECT_TRUE(run().scriptExhausted());
    // The file is written while the script plays, so it can be read only after run(). The stroke
    // at (3, 1) must be absent from it.
    EXPECT_EQ(readBytes(dir.path / "a.spr"), savedFile(7, 3, {{{0, 0}, 1}, {{6, 2}, 1}}));
}

TEST_F(UndoTest, UndoInAnOpenedSpriteBringsBackTheFilesColours) {
    TempDir dir;
    const Cells file = {{{0, 0}, 9}, {{1, 0}, 4}, {{2, 1}, 13}};
    {
        // The inner block closes the stream at its end, so the bytes are on disk before openSprite
        // reads them.
        std::ofstream out(dir.path / "in.spr", std::ios::binary);
        const Bytes bytes = savedFile(3, 2, file);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const pngread::OpenedSprite opened = pngread::openSprite(dir.file("in.spr"));
    ASSERT_TRUE(opened.ok()) << opened.error;
    script.press(keys::space);                                              // leaves the instruction screen
    // These paint over the file's 9 and 4, so an undo that merely cleared the cells to 0 would
    // fail.
    script.press(keys::space).press(keys::keypadRight).press(keys::space);  // (0, 0) and (1, 0) in 1
    undo(undo(script)).checkpoint("undone");
    undo(script).checkpoint("nothing more");
    spritefile::PosixFileSystem files;
    EXPECT_TRUE(runEditor(host, files, opened.sprite).scriptExhausted());
    expectCells(at("undone"), 3, 2, file, "the file's colours");
    EXPECT_EQ(at("nothing more").bells, 1) << "opening the file is no stroke";
}

TEST_F(UndoTest, InsideALineInputTheKeysAreTypedText) {
    // In the file-name prompt Ctrl+Z and Ctrl+Y are the characters 26 and
    // 25 of the name; nothing is undone.
    TempDir dir;
    openEditor(script, 6, 6);
    script.press(keys::space);
    // The name is typed without ending the line, so the two key presses that follow fall in the
    // middle of it.
    script.press(keys::f(3)).line("y").type(dir.file("a"));
    undo(script);
    redo(script);
    script.line("b").press(keys::escape).idle(1).checkpoint("back");
    EXPECT_TRUE(run().scriptExhausted());
    // The literal is split because a hex escape takes every hex digit after it, and "b" is one.
    // The name is the real proof here: had the keys undone and redone the stroke, the grid would
    // look the same.
    EXPECT_EQ(readBytes(dir.path / "a\x1a\x19"
                                   "b"),
              savedFile(6, 6, {{{0, 0}, 1}}));
    expectCells(at("back"), 6, 6, {{{0, 0}, 1}}, "back");
}

TEST_F(UndoTest, BehindADialogTheKeysAreOrdinaryKeys) {
    // At the saved message Ctrl+Z ends the wait as any untrapped key does;
    // back on the editor screen it undoes.
    TempDir dir;
    openEditor(script, 6, 6);
    script.press(keys::space);
    script.press(keys::f(3)).line("y").line(dir.file("a.spr"));
    // This press only ends the message, so the cell is still painted at "back"; the next one takes
    // it away.
    undo(script).idle(1).checkpoint("back");
    undo(script).checkpoint("undone");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("back").height, 350);
    EXPECT_EQ(at("back").textRow(2).substr(0, 13), "cursor: 1 , 1") << "the editor's page";
    expectCells(at("back"), 6, 6, {{{0, 0}, 1}}, "back");
    expectCells(at("undone"), 6, 6, {}, "undone");
    EXPECT_EQ(at("undone").bells, at("back").bells);
}

TEST_F(UndoTest, OnTheInstructionScreenAndInTheSizePromptTheKeysDoNothingNew) {
    // They leave the instruction screen as any key does and are typed into
    // the size answer, which then does not convert.
    undo(script);
    // The instruction screen is gone by now, so this key and the next go into the size answer
    // ahead of "5,5". That answer is refused, and the plain "5,5" after it opens the editor.
    redo(script);
    shiftRedo(script);
    script.line("5,5").checkpoint("answered");
    script.line("5,5").checkpoint("editor");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("answered").textRow(3), padded("Redo from start"));
    EXPECT_EQ(at("answered").bells, 0);
    EXPECT_EQ(at("editor").textRow(2).substr(0, 13), "cursor: 1 , 1");
}

}  // namespace
}  // namespace morv::testing
