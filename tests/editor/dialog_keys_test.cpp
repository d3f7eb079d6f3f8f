// The keys the editor screen adds (the separate arrows) inside the dialogs:
// there they are the line editor's keys, and nothing behind the dialog moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;

const platform::KeyModifiers ctrl{.ctrl = true};

class DialogKeysTest : public EditorTest {};

TEST_F(DialogKeysTest, TheSeparateArrowsEditTheFileName) {
    using Keys = std::function<void(platform::Script&)>;
    struct Case {
        const char* what;
        Keys typeName;  // typed after the directory's path and a slash
        std::string saved;
    };
    const Case cases[] = {
        {"left twice, then a letter in overwrite mode",
         [](platform::Script& s) { s.type("abc").press(keys::left).press(keys::left).type("X"); }, "aXc"},
        {"left, right", [](platform::Script& s) { s.type("abc").press(keys::left).press(keys::right).type("X"); },
         "abcX"},
        {"right at the end types a blank", [](platform::Script& s) { s.type("ab").press(keys::right).type("c"); },
         "ab c"},
        {"Ctrl+left to the start of the word",
         [](platform::Script& s) { s.type("ab cd").press(keys::left, ctrl).type("X"); }, "ab Xd"},
        {"Ctrl+right to the next word",
         [](platform::Script& s) {
             s.type("ab cd").press(keys::left, ctrl).press(keys::left, ctrl).press(keys::right, ctrl).type("X");
         },
         "ab Xd"},
        {"up and down only ring the bell",
         [](platform::Script& s) { s.type("ab").press(keys::up).press(keys::down).type("c"); }, "abc"},
    };
    for (const Case& c : cases) {
        TempDir d;
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 10, 10);
        s.press(keys::space).checkpoint("before");
        s.press(keys::f(3)).line("y").type(d.path.string() + "/");
        c.typeName(s);
        s.press(keys::enter).press(keys::escape).idle(1).checkpoint("back");
        EXPECT_TRUE(runEditor(h).scriptExhausted()) << c.what;

        EXPECT_TRUE(fs::exists(d.path / c.saved)) << c.what << ": saved as " << c.saved;
        EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1) << c.what;
        // The grid cursor did not move behind the dialog.
        const platform::Snapshot& back = h.checkpoint("back");
        EXPECT_EQ(back.pixels, h.checkpoint("before").pixels) << c.what;
        EXPECT_EQ(back.textRow(2).substr(0, 13), "cursor: 1 , 1") << c.what;
    }
}

TEST_F(DialogKeysTest, TheSeparateArrowsEditTheQuitAnswer) {
    // "y", left, "n": the answer is "n", so the editor stays.
    openEditor(script, 10, 10);
    checkpoint("before");
    script.press(keys::f(10)).type("y").press(keys::left).line("n").idle(1);
    checkpoint("after");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("after").pixels, at("before").pixels);
}

TEST_F(DialogKeysTest, TheSeparateArrowsLeaveTheSavedMessageAndMoveNothing) {
    // As any untrapped key, a separate arrow ends the wait after the message.
    TempDir d;
    openEditor(script, 10, 10);
    checkpoint("before");
    script.press(keys::f(3)).line("y").line(d.file("a.spr")).press(keys::right).idle(1);
    checkpoint("back");
    script.press(keys::right);
    checkpoint("moved");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("back").pixels, at("before").pixels);
    EXPECT_EQ(at("moved").textRow(2).substr(0, 13), "cursor: 1 , 2") << "live again on the editor screen";
}

}  // namespace
}  // namespace morv::testing
