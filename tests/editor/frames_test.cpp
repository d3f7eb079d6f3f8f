// The frames of an animation in the editor: a file of several records opens
// at its first frame, PgDn and PgUp step, Ctrl+N adds a copy, Ctrl+Delete
// takes a frame out, undo covers all of it, and a save writes every frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "spritefile/file_system.h"
#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/sprite_pictures.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;
using Keys = std::function<void(platform::Script&)>;
using Frames = std::vector<Picture>;

constexpr platform::PcKey keyN{0x31}, keyZ{0x2C}, keyY{0x15};
const platform::KeyModifiers ctrl{.ctrl = true};

// Three frames of 2 by 2 cells, one string a row and one digit a colour. Each frame has its one
// coloured cell in a different place and colour, so frames saved out of order or the wrong one on
// view can't pass as another.
const Frames walk{{"10", "00"}, {"02", "00"}, {"00", "03"}};

std::vector<spritefile::SpritePixels> pixelsOfFrames(const Frames& frames) {
    std::vector<spritefile::SpritePixels> pixels;
    for (const Picture& p : frames) pixels.push_back(pixelsOf(p));
    return pixels;
}

struct Edited {
    Bytes saved;
    platform::Snapshot edited;  // before the save
};

// Opens the frames (the cursor at the top left, colour 1), sends `keys` and saves.
Edited edit(const Frames& frames, const Keys& keys) {
    const TempDir dir;
    platform::HeadlessHost host;
    platform::Script& s = host.script();
    s.press(keys::space);
    // This calls the parameter, which hides the namespace of the same name. The keys:: names
    // around it still work, because a name before :: is looked up among namespaces and types, not
    // variables.
    keys(s);
    // The checkpoint comes before F3, so the snapshot is of the editor page and not of the save
    // dialog. Then "y" accepts the save, the next line names the file and Escape ends the wait
    // after the save.
    s.idle(1).checkpoint("edited").press(keys::f(3)).line("y").line(dir.file("walk.spr")).press(keys::escape);
    spritefile::PosixFileSystem files;
    // EXPECT and not ASSERT, since ASSERT returns without a value and won't compile in a function
    // that returns one. A failure here means the program ended with keys still unread.
    EXPECT_TRUE(runEditor(host, files, pixelsOfFrames(frames)).scriptExhausted());
    // The file has to be read here, while dir is still in scope.
    return {readBytes(dir.file("walk.spr")), host.checkpoint("edited")};
}

// Text row 1 from column 66 on, without its trailing blanks.
std::string label(const platform::Snapshot& s) {
    const std::string text = s.textRow(1).substr(65);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps round to 0, so the label
    // comes out as an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Frames, SavedAsOpenedAndStepped) {
    struct Case {
        const char* what;
        Keys keys;
        std::string label;
        Picture onView;
        Frames saved;
    };
    // The Ctrl+N case, traced: PgDn shows "02", the copy goes in after it as frame 3, and the
    // space paints the copy's top left cell in colour 1, giving "12". Frame 2 is still "02" in the
    // file, so the copy has its own pixels, and the old third frame is now the fourth.
    const Case cases[] = {
        {"opened at the first frame", [](platform::Script&) {}, "frame 1 of 3", {"10", "00"}, walk},
        {"PgDn twice, and a third time stays",
         [](platform::Script& s) { s.press(keys::pageDown).press(keys::pageDown).press(keys::pageDown); },
         "frame 3 of 3",
         {"00", "03"},
         walk},
        {"PgDn, PgUp",
         [](platform::Script& s) { s.press(keys::pageDown).press(keys::pageUp); },
         "frame 1 of 3",
         {"10", "00"},
         walk},
        {"a paint on the second frame",
         [](platform::Script& s) { s.press(keys::pageDown).press(keys::keypadDown).press(keys::space); },
         "frame 2 of 3",
         {"02", "10"},
         {{"10", "00"}, {"02", "10"}, {"00", "03"}}},
        {"Ctrl+N: a copy after the frame on view, which it shows",
         [](platform::Script& s) { s.press(keys::pageDown).press(keyN, ctrl).press(keys::space); },
         "frame 3 of 4",
         {"12", "00"},
         {{"10", "00"}, {"02", "00"}, {"12", "00"}, {"00", "03"}}},
        {"Ctrl+Delete: the frame before comes on view",
         [](platform::Script& s) { s.press(keys::pageDown).press(keys::del, ctrl); },
         "frame 1 of 2",
         {"10", "00"},
         {{"10", "00"}, {"00", "03"}}},
        {"Ctrl+Delete of the first frame: the next comes on view",
         [](platform::Script& s) { s.press(keys::del, ctrl); },
         "frame 1 of 2",
         {"02", "00"},
         {{"02", "00"}, {"00", "03"}}},
    };
    for (const Case& c : cases) {
        const Edited run = edit(walk, c.keys);
        EXPECT_EQ(run.saved, framesFileOf(c.saved)) << c.what;
        EXPECT_EQ(label(run.edited), c.label) << c.what;
        for (int r = 0; r < 2; ++r) {
            for (int col = 0; col < 2; ++col) {
                const int colour = colourAt(c.onView, col, r);
                // The preview draws one pixel for each cell from (40, 50) on, so cell (1, 1) is
                // pixel (41, 51). It is checked apart from the large grid cell, as the two are
                // drawn separately and a frame change must refresh both.
                EXPECT_EQ(run.edited.pixel(40 + col, 50 + r), colour) << c.what << ": preview " << col << "," << r;
                EXPECT_TRUE(cellFilled(run.edited, col, r, colour)) << c.what << ": cell " << col << "," << r;
            }
        }
    }
}

TEST(Frames, TheLastFrameStaysAndOneFrameSavesAsEver) {
    // Down to one frame, the label is blanked and the file is a sprite's of
    // one frame, padded to the cell count; taking out the last rings the bell.
    const Edited run = edit({{"10", "00"}, {"02", "00"}},
                            [](platform::Script& s) { s.press(keys::del, ctrl).press(keys::del, ctrl); });
    EXPECT_EQ(run.saved, fileOf({"02", "00"}));
    EXPECT_EQ(label(run.edited), "");
    // Exactly one bell: the first Ctrl+Delete leaves "02" and is silent, the second is refused.
    EXPECT_EQ(run.edited.bells, 1);
}

TEST(Frames, UndoCoversTheFrames) {
    struct Case {
        const char* what;
        Keys keys;
        std::string label;
        Frames saved;
    };
    // The return type is spelled out because a plain lambda would return a copy of the script.
    // Keys chained after undo, such as the redo's Ctrl+Y, must go to the script that is played.
    const auto undo = [](platform::Script& s) -> platform::Script& { return s.press(keyZ, ctrl); };
    const Case cases[] = {
        {"a frame added, undone", [&](platform::Script& s) { undo(s.press(keyN, ctrl)); }, "frame 1 of 3", walk},
        {"a frame taken out, undone, on view again",
         [&](platform::Script& s) { undo(s.press(keys::pageDown).press(keys::del, ctrl)); }, "frame 2 of 3", walk},
        {"a paint undone from another frame: its frame comes on view",
         [&](platform::Script& s) {
             // The paint turns frame 1 into "11", then two PgDn lead to frame 3. A single Ctrl+Z
             // must bring back both "10" and frame 1, so stepping between frames can't count as an
             // undo step of its own.
             undo(s.press(keys::keypadRight).press(keys::space).press(keys::pageDown).press(keys::pageDown));
         },
         "frame 1 of 3", walk},
        {"taken out, undone and redone",
         [&](platform::Script& s) { undo(s.press(keys::pageDown).press(keys::del, ctrl)).press(keyY, ctrl); },
         "frame 1 of 2",
         {{"10", "00"}, {"00", "03"}}},
    };
    for (const Case& c : cases) {
        const Edited run = edit(walk, c.keys);
        EXPECT_EQ(run.saved, framesFileOf(c.saved)) << c.what;
        EXPECT_EQ(label(run.edited), c.label) << c.what;
        // None of these keys is refused, unlike taking out the last frame, so the bell stays
        // silent.
        EXPECT_EQ(run.edited.bells, 0) << c.what;
    }
}

// With one frame PgDn and PgUp have nowhere to go: the picture is saved unchanged and no "frame 1
// of 1" appears.
TEST(Frames, OneFrameShowsNoLabel) {
    const Edited run = edit({{"10", "00"}}, [](platform::Script& s) { s.press(keys::pageDown).press(keys::pageUp); });
    EXPECT_EQ(run.saved, fileOf({"10", "00"}));
    EXPECT_EQ(label(run.edited), "");
}

TEST(Frames, APngHoldsTheFrameOnView) {
    // A PNG holds one picture: saved on the second frame, it is the PNG a
    // sprite of that frame alone saves.
    const auto savePng = [](const Frames& frames, bool toSecond) {
        const TempDir dir;
        platform::HeadlessHost host;
        platform::Script& s = host.script();
        s.press(keys::space);
        if (toSecond)
            s.press(keys::pageDown);
        s.press(keys::f(3)).line("y").line(dir.file("walk.png")).press(keys::escape);
        spritefile::PosixFileSystem files;
        EXPECT_TRUE(runEditor(host, files, pixelsOfFrames(frames)).scriptExhausted());
        return readBytes(dir.file("walk.png"));
    };
    const Bytes second = savePng(walk, true);
    // Two empty results would compare equal below, so the test stops here if nothing was written.
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second, savePng({walk[1]}, false));
    // Shows that the bytes do depend on the picture; without it the equality above would also hold
    // for a PNG that ignores its frame.
    EXPECT_NE(second, savePng({walk[0]}, false));
}

TEST(Backdrop, F5CyclesTheBackdropAndTheSaveNeverHoldsIt) {
    using Pattern = platform::BackdropPattern;
    struct Case {
        int presses;
        Pattern pattern;
    };
    const Picture sprite{"10", "02"};
    // The third press returns to no pattern, so the cycle has three states.
    for (const Case& c : {Case{0, Pattern::none}, Case{1, Pattern::checkerboard}, Case{2, Pattern::colourStripes},
                          Case{3, Pattern::none}}) {
        const Edited run = edit({sprite}, [&](platform::Script& s) {
            for (int i = 0; i < c.presses; ++i) s.press(keys::f(5));
        });
        const platform::BackdropView& b = run.edited.backdrop;
        EXPECT_EQ(b.pattern, c.pattern) << c.presses;
        if (c.pattern != Pattern::none) {
            // The area is the preview's corner and the sprite's size of 2 by 2, so it follows the
            // sprite and leaves the large grid alone.
            EXPECT_EQ(b.area, (platform::PixelRect{40, 50, 2, 2})) << "the preview";
        }
        EXPECT_EQ(run.saved, fileOf(sprite)) << c.presses << " presses of F5";
    }
}

TEST(Backdrop, NotOverTheDialogPage) {
    platform::HeadlessHost host;
    platform::Script& s = host.script();
    openEditor(s, 4, 4).press(keys::f(5)).idle(1).checkpoint("on");
    // type() sends no Enter, so the quit question is still showing at "dialog". Enter then gives
    // the answer "n", and the editor page returns with its pattern without a second F5.
    s.press(keys::f(10)).type("n").checkpoint("dialog").press(keys::enter).idle(1).checkpoint("back");
    EXPECT_TRUE(runEditor(host).scriptExhausted());
    EXPECT_EQ(host.checkpoint("on").backdrop.pattern, platform::BackdropPattern::checkerboard);
    EXPECT_EQ(host.checkpoint("dialog").backdrop.pattern, platform::BackdropPattern::none);
    EXPECT_EQ(host.checkpoint("back").backdrop.pattern, platform::BackdropPattern::checkerboard);
}

}  // namespace
}  // namespace morv::testing
