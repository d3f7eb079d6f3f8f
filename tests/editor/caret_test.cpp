// The caret of a line input: where typing lands, its shape in overwrite and
// insert mode, and gone once the line is entered.
#include <gtest/gtest.h>

#include <string>

#include "support/editor_fixture.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;

class CaretTest : public EditorTest {};

TEST_F(CaretTest, TheCaretFollowsTheEditingPositionAndLeavesThePagesAlone) {
    // Leave the instruction screen; the space stays queued for the prompt.
    script.press(keys::space).press(keys::backspace).idle(1);
    script.type("12").checkpoint("typed");
    script.press(keys::home).checkpoint("home");
    script.press(keys::insert).checkpoint("insert");
    script.press(keys::end).type(",8").press(keys::enter).idle(2).checkpoint("editor");
    EXPECT_TRUE(run().scriptExhausted());

    const platform::Snapshot& typed = at("typed");
    ASSERT_TRUE(typed.caret.shown);
    const int row = typed.caret.box.y / 14 + 1;
    const std::string text = typed.textRow(row);
    const std::size_t twelve = text.find("12");
    ASSERT_NE(twelve, std::string::npos) << text;
    // Overwrite mode: two pixel rows at the bottom of the cell after "12".
    EXPECT_EQ(typed.caret.box, (platform::PixelRect{static_cast<int>(twelve + 2) * 8, row * 14 - 2, 8, 2}));
    EXPECT_EQ(typed.caret.attribute, 15);

    EXPECT_EQ(at("home").caret.box.x, static_cast<int>(twelve) * 8);
    // Insert mode: the lower half of the cell.
    EXPECT_EQ(at("insert").caret.box, (platform::PixelRect{static_cast<int>(twelve) * 8, row * 14 - 7, 8, 7}));
    // The page holds only the typed characters.
    EXPECT_EQ(at("insert").textRow(row), text);

    EXPECT_FALSE(at("editor").caret.shown) << "the line was entered";
}

}  // namespace
}  // namespace morv::testing
