// The line editor: every editing key, the insert mode, the length limit and
// the echo on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "devices/extended_keys.h"
#include "devices/line_editor.h"
#include "devices/screen_fixture.h"

namespace morv::devices {
namespace {

namespace ext = extended;

// Keys written as text: "{name}" is an extended key or a named key, "^X" is
// Ctrl+X (the control character), anything else the character itself.
std::vector<QueuedKey> keysOf(std::string_view script) {
    // Built once and shared by later calls. The transparent comparison lets find() take a piece of
    // the script without making a string of it. An extended key has 0 as its character and its
    // code second, a plain key the other way round, and the break is told by its flag alone.
    static const std::map<std::string, QueuedKey, std::less<>> named{
        {"left", {0, ext::left}},
        {"right", {0, ext::right}},
        {"up", {0, ext::up}},
        {"down", {0, ext::down}},
        {"home", {0, ext::home}},
        {"end", {0, ext::end}},
        {"pgup", {0, ext::pageUp}},
        {"pgdn", {0, ext::pageDown}},
        {"ins", {0, ext::insert}},
        {"del", {0, ext::del}},
        {"ctrlleft", {0, ext::ctrlLeft}},
        {"ctrlright", {0, ext::ctrlRight}},
        {"ctrlend", {0, ext::ctrlEnd}},
        {"ctrlhome", {0, ext::ctrlHome}},
        {"ctrlpgdn", {0, ext::ctrlPageDown}},
        {"ctrlpgup", {0, ext::ctrlPageUp}},
        {"f1", {0, ext::f1}},
        {"f10", {0, ext::f10}},
        {"f11", {0, ext::f11}},
        {"f12", {0, ext::f12}},
        {"shiftf1", {0, ext::shiftF1}},
        {"ctrlf12", {0, ext::ctrlF12}},
        {"altf1", {0, ext::altF1}},
        {"altf12", {0, ext::altF12}},
        {"alta", {0, 0x1E}},
        {"alt1", {0, ext::alt1}},
        {"backtab", {0, ext::backTab}},
        {"ctrlup", {0, ext::ctrlUp}},
        {"altleft", {0, 0x9B}},
        {"bs", {8, 0}},
        {"esc", {27, 0}},
        {"tab", {9, 0}},
        {"enter", {13, 0}},
        {"break", {0, 0, true}},
    };
    std::vector<QueuedKey> keys;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '{') {
            const std::size_t close = script.find('}', i);
            const auto found = named.find(script.substr(i + 1, close - i - 1));
            // A misspelt key name stops the test with the whole script as the message, instead of
            // typing something else.
            if (found == named.end())
                throw std::invalid_argument(std::string(script));
            keys.push_back(found->second);
            // Goes to the closing brace; the loop's own step then passes it.
            i = close;
        } else if (script[i] == '^') {
            // Subtracting '@' gives the control code: "^A" is 1, "^H" is 8, "^]" is 0x1D and "^^"
            // is 0x1E. The last shows that a caret in a script has to be followed by its character
            // and cannot stand for itself.
            keys.push_back({static_cast<std::uint8_t>(script[++i] - '@'), 0});
        } else {
            // The cast keeps Latin-1 characters in range: "\xE9" becomes 0xE9 even where char is
            // signed.
            keys.push_back({static_cast<std::uint8_t>(script[i]), 0});
        }
    }
    return keys;
}

class LineEditorTest : public screen_testing::ScreenTest {
protected:
    // The mode is set in the constructor rather than in SetUp, because FullLine builds its editor
    // as a member, and members are built after the base class but before SetUp runs.
    LineEditorTest() { screen.setScreenMode(9); }

    // Presses every key; all of them must leave the line being edited.
    void run(LineEditor& editor, std::string_view script) {
        // A failed assertion leaves this function only; the calling test goes on with its own
        // checks.
        for (const QueuedKey& key : keysOf(script)) {
            ASSERT_EQ(editor.press(key), LineEditor::Outcome::editing) << script;
        }
    }

    std::string row(int r) const {
        std::string text = rowText(r);
        // Drops the blanks that fill the row on the right. On a blank row nothing is found, npos +
        // 1 wraps to 0 and the whole text is erased, which gives "".
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};

// A script of keys and the state it must lead to. The defaults are overwrite mode and no bell, so
// a case names these just where they differ.
struct EditCase {
    const char* name;
    std::string keys;
    std::string text;
    std::size_t cursor;
    bool insert = false;
    int bells = 0;
};

// Makes a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const EditCase& c) { return out << c.name; }

// Takes the parameter interface alone, since the fixture already brings the test base class that
// TestWithParam would add a second time.
class EditingKeys : public LineEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingKeys, ChangeTheLineAndTheCursor) {
    LineEditor editor(screen);
    run(editor, GetParam().keys);
    EXPECT_EQ(editor.text(), GetParam().text);
    EXPECT_EQ(editor.cursor(), GetParam().cursor);
    EXPECT_EQ(editor.insertMode(), GetParam().insert);
    EXPECT_EQ(host.bells, GetParam().bells);
    // What the screen shows is the line, from where editing started (the
    // read-back knows the glyphs of the printable characters only).
    const std::string& text = GetParam().text;
    // An empty text passes this test too, and its row must then be blank. Blanks at the end are
    // dropped on both sides, so "ab " is compared as "ab" and its last blank is proved by the text
    // and cursor checks above.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
        EXPECT_EQ(row(1), std::string(text).erase(text.find_last_not_of(' ') + 1));
    }
}

// Some cases traced. Words are letters and digits: from the end of "a1,b2;  " word left skips the
// blanks and the semicolon and stops at the b, position 3. Tab after "abc" types five blanks up to
// 8, and from 8 it types eight more; at the start of "abcdefghij" it overwrites eight characters
// and leaves "ij". In typing_keeps_insert the line goes from "xab" through "xb" and "b" to "yb",
// as neither delete nor backspace ends insert mode, whereas cursor keys do.
INSTANTIATE_TEST_SUITE_P(
    Table, EditingKeys,
    ::testing::Values(
        EditCase{"typing", "abc", "abc", 3}, EditCase{"overwrite_at_start", "abc{home}X", "Xbc", 1},
        EditCase{"overwrite_lengthens_at_end", "ab{left}XYZ", "aXYZ", 4},
        EditCase{"insert_key", "abc{home}{ins}X", "Xabc", 1, true},
        EditCase{"ctrl_r_toggles_insert", "abc{home}^RX", "Xabc", 1, true},
        EditCase{"insert_toggles_back", "{ins}^R", "", 0, false},
        EditCase{"typed_control_and_latin1_characters", "^A^^^_\xE9\xFF", "\x01\x1e\x1f\xE9\xFF", 5},
        EditCase{"backspace", "abc{bs}", "ab", 2}, EditCase{"backspace_inside", "abc{left}{bs}", "ac", 1},
        EditCase{"backspace_at_start_deletes_under_cursor", "abc{home}{bs}", "bc", 0},
        EditCase{"backspace_on_empty_line", "{bs}", "", 0}, EditCase{"ctrl_h_is_backspace", "abc^H", "ab", 2},
        EditCase{"delete", "abc{home}{del}", "bc", 0}, EditCase{"delete_at_end", "abc{del}", "abc", 3},
        EditCase{"left", "abc{left}", "abc", 2}, EditCase{"left_at_start", "{left}a{home}{left}", "a", 0},
        EditCase{"ctrl_right_bracket_is_left", "abc^]", "abc", 2}, EditCase{"right", "abc{home}{right}", "abc", 1},
        EditCase{"right_at_end_types_a_blank", "ab{right}", "ab ", 3},
        EditCase{"ctrl_backslash_is_right", "ab^\\", "ab ", 3},
        EditCase{"word_left", "one two{ctrlleft}", "one two", 4},
        EditCase{"word_left_twice", "one two{ctrlleft}{ctrlleft}", "one two", 0},
        EditCase{"word_left_over_punctuation", "a1,b2;  {ctrlleft}", "a1,b2;  ", 3},
        EditCase{"word_left_without_words", ",;  {ctrlleft}", ",;  ", 0},
        EditCase{"ctrl_b_is_word_left", "one two^B", "one two", 4},
        EditCase{"word_right", "one  two{home}{ctrlright}", "one  two", 5},
        EditCase{"word_right_to_the_end", "one two{home}{ctrlright}{ctrlright}", "one two", 7},
        EditCase{"word_right_over_punctuation", "a,b;c{home}{ctrlright}{ctrlright}", "a,b;c", 4},
        EditCase{"ctrl_f_is_word_right", "one two{home}^F", "one two", 4},
        EditCase{"home_and_end", "abc{home}{end}", "abc", 3}, EditCase{"ctrl_k_and_ctrl_n", "abc^K", "abc", 0},
        EditCase{"ctrl_n_is_end", "abc{home}^N", "abc", 3},
        EditCase{"ctrl_end_deletes_to_the_end", "abcdef{home}{right}{right}{ctrlend}", "ab", 2},
        EditCase{"ctrl_e_deletes_to_the_end", "abcdef{left}{left}^E", "abcd", 4},
        EditCase{"escape_erases_the_line", "abc{left}{esc}", "", 0},
        EditCase{"ctrl_u_erases_the_line", "abc^Ud", "d", 1}, EditCase{"tab_from_the_start", "{tab}", "        ", 8},
        EditCase{"tab_to_the_next_multiple_of_eight", "abc{tab}x", "abc     x", 9},
        EditCase{"tab_from_a_multiple_of_eight", "abcdefgh^I", "abcdefgh        ", 16},
        EditCase{"tab_overwrites", "abcdefghij{home}{tab}", "        ij", 8},
        EditCase{"tab_inserts", "ab{home}{ins}{tab}", "        ab", 8, true},
        EditCase{"typing_keeps_insert", "ab{home}{ins}x{del}{bs}y", "yb", 1, true},
        EditCase{"left_ends_insert", "ab{ins}{left}", "ab", 1},
        EditCase{"right_ends_insert", "ab{home}{ins}{right}", "ab", 1},
        EditCase{"word_left_ends_insert", "ab{ins}{ctrlleft}", "ab", 0},
        EditCase{"word_right_ends_insert", "ab{home}{ins}{ctrlright}", "ab", 2},
        EditCase{"home_ends_insert", "ab{ins}{home}", "ab", 0}, EditCase{"end_ends_insert", "ab{ins}{end}", "ab", 2},
        EditCase{"ctrl_end_ends_insert", "ab{ins}{ctrlend}", "ab", 2},
        EditCase{"escape_ends_insert", "ab{ins}{esc}", "", 0},
        EditCase{"ctrl_enter_ends_insert_and_types_nothing", "ab{ins}^J", "ab", 2},
        EditCase{"ctrl_t_types_nothing", "ab{ins}^T", "ab", 2, true},
        EditCase{"function_keys_type_nothing", "a{f1}{f10}{f11}{f12}{shiftf1}{ctrlf12}", "a", 1},
        EditCase{"cursor_up_and_down_ring", "a{up}{down}", "a", 1, false, 2},
        EditCase{"page_keys_ring", "a{pgup}{pgdn}", "a", 1, false, 2},
        EditCase{"ctrl_home_and_ctrl_page_down_ring", "a{ctrlhome}{ctrlpgdn}", "a", 1, false, 2},
        EditCase{"ctrl_g_and_ctrl_l_ring", "a^G^L", "a", 1, false, 2},
        EditCase{"alt_combinations_ring", "a{alta}{alt1}{altf1}{altf12}{altleft}", "a", 1, false, 5},
        EditCase{"other_extended_keys_ring", "a{ctrlpgup}{ctrlup}{backtab}", "a", 1, false, 3},
        EditCase{"the_bell_keeps_insert", "a{ins}{up}", "a", 1, true, 1}),
    [](const auto& test) { return std::string(test.param.name); });

// Enter is reported by the outcome and adds no character to the line.
TEST_F(LineEditorTest, EnterEndsTheLine) {
    LineEditor editor(screen);
    run(editor, "ab");
    EXPECT_EQ(editor.press({13, 0}), LineEditor::Outcome::entered);
    EXPECT_EQ(editor.text(), "ab");
}

// Ctrl+C comes as character 3 and Ctrl+Break as a flagged key without a code; both give the same
// outcome and leave the typed text as it was. A new editor per key keeps the two rounds apart.
TEST_F(LineEditorTest, CtrlCAndCtrlBreakBreakOff) {
    for (const QueuedKey key : {QueuedKey{3, 0}, QueuedKey{0, 0, true}}) {
        LineEditor editor(screen);
        run(editor, "ab");
        EXPECT_EQ(editor.press(key), LineEditor::Outcome::breakRequested);
        EXPECT_EQ(editor.text(), "ab");
    }
}

// Starts from a line filled to the limit, with the cursor behind the last x and overwrite mode on.
// Filling it must ring no bell, as the tests below count from zero.
class FullLine : public LineEditorTest {
protected:
    LineEditor editor{screen};
    void SetUp() override { run(editor, std::string(LineEditor::maxLength, 'x')); }
};

// At the end of the line even overwrite mode has to lengthen it, so the y is refused and the text
// stays at 255 characters.
TEST_F(FullLine, RefusesThe256thCharacterWithTheBell) {
    run(editor, "y");
    EXPECT_EQ(editor.text(), std::string(255, 'x'));
    EXPECT_EQ(host.bells, 1);
}

// Inserting at the start would push the last x to position 256. Moving home and switching the mode
// ring nothing, so the single bell is the refused y's.
TEST_F(FullLine, RefusesInsertingWithTheBell) {
    run(editor, "{home}{ins}y");
    EXPECT_EQ(editor.text(), std::string(255, 'x'));
    EXPECT_EQ(host.bells, 1);
}

// Replacing a character leaves the length at 255, so the limit does not come into play.
TEST_F(FullLine, StillOverwrites) {
    run(editor, "{home}y");
    EXPECT_EQ(editor.text(), "y" + std::string(254, 'x'));
    EXPECT_EQ(host.bells, 0);
}

// At the end of the line cursor right types a blank, and Tab would need one to get from 255 to
// 256. The two refusals ring once each.
TEST_F(FullLine, RefusesTheBlankOfCursorRightAndTab) {
    run(editor, "{right}{tab}");
    EXPECT_EQ(editor.text().size(), 255u);
    EXPECT_EQ(host.bells, 2);
}

// The editor takes the cursor's place as its start. After two steps left the X replaces the b,
// which leaves the cursor at position 2, hence column 10 + 2 = 12.
TEST_F(LineEditorTest, EchoesFromWhereEditingStarted) {
    screen.moveTextCursor(5, 10);
    LineEditor editor(screen);
    run(editor, "abc{left}{left}X");
    EXPECT_EQ(row(5), std::string(9, ' ') + "aXc");
    EXPECT_EQ(screen.cursorColumn(), 12);  // the text cursor is the editing position
}

// Three characters from column 78 fill the row up to column 80. The cursor behind them stays in
// row 2 at column 81, one past the edge, and does not wrap yet. The next character does wrap: the
// d lands in row 3, column 1, with the cursor in column 2.
TEST_F(LineEditorTest, TheTextCursorFollowsTheEditingPosition) {
    screen.moveTextCursor(2, 78);
    LineEditor editor(screen);
    const auto at = [&] { return std::pair{screen.cursorRow(), screen.cursorColumn()}; };
    run(editor, "abc{home}");
    EXPECT_EQ(at(), std::pair(2, 78));
    run(editor, "{end}");
    EXPECT_EQ(at(), std::pair(2, 81));
    run(editor, "{left}");
    EXPECT_EQ(at(), std::pair(2, 80));
    run(editor, "{right}d");
    EXPECT_EQ(at(), std::pair(3, 2));
    EXPECT_EQ(row(3), "d");
}

// Checked cell by cell, because reading a row back works for printable characters only.
TEST_F(LineEditorTest, EchoesTypedCharacterCodesAsTheirGlyphs) {
    LineEditor editor(screen);
    run(editor, "^A\xE9\xFF");
    EXPECT_GE(cellInk(0, 1, 1, 0x01), 0);
    EXPECT_EQ(cellInk(0, 1, 2, 0xE9), screen.textColour());
    EXPECT_EQ(cellInk(0, 1, 3, 0xFF), screen.textColour());
}

// The prompt takes column 1, so editing starts in column 2. When the line gets shorter, the cells
// it no longer reaches must be blanked, and the prompt in front must stay untouched.
TEST_F(LineEditorTest, BlanksTheCellsOfDeletedCharacters) {
    screen.moveTextCursor(3, 1);
    screen.printText(">", PrintEnd::noEnd);
    LineEditor editor(screen);
    run(editor, "abcdef{home}{del}{del}");
    EXPECT_EQ(row(3), ">cdef");
    run(editor, "{ctrlend}");
    EXPECT_EQ(row(3), ">");
    // Nothing but the prompt's glyph is left on the page: no cursor mark either.
    int promptPixels = 0;
    // The set bits of the glyph's rows add up to its lit pixels. Comparing that sum with the whole
    // page also catches stray pixels that the row text would not show.
    for (const std::uint8_t bits : platform::fontForHeight(screen.geometry().cellHeight).glyph('>')) {
        promptPixels += std::popcount(bits);
    }
    EXPECT_EQ(litPixelCount(0), promptPixels);
}

// Columns 75 to 80 hold six characters and the other four run over to row 6.
TEST_F(LineEditorTest, RunsOnOverTheFollowingRows) {
    screen.moveTextCursor(5, 75);
    LineEditor editor(screen);
    run(editor, "0123456789");
    EXPECT_EQ(row(5), std::string(74, ' ') + "012345");
    EXPECT_EQ(row(6), "6789");
    run(editor, "{bs}{bs}{bs}{bs}{bs}");
    EXPECT_EQ(row(6), "");
    // Five characters are left and end in column 79 of row 5, so the row below is 6. It counts
    // from where the line ends now, not from the lowest row it once reached.
    editor.moveBelow();
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// The abc fills row 24 up to column 80, and the d needs a row that is not there. The text moves up
// by one, "first row" is lost, and the line's start is now in row 23. The editor has to move its
// remembered start along, or the keys after Home would be drawn a row too low.
TEST_F(LineEditorTest, ScrollsWhenTheLinePassesTheBottomOfTheTextArea) {
    screen.moveTextCursor(1, 1);
    screen.printText("first row", PrintEnd::noEnd);
    screen.moveTextCursor(24, 78);
    LineEditor editor(screen);
    run(editor, "abcde");
    EXPECT_EQ(row(23), std::string(77, ' ') + "abc");
    EXPECT_EQ(row(24), "de");
    EXPECT_EQ(row(1), "");
    // Editing goes on in the scrolled place.
    run(editor, "{home}XYZW");
    EXPECT_EQ(row(23), std::string(77, ' ') + "XYZ");
    EXPECT_EQ(row(24), "We");
    // The line ends in the bottom row, so making room below it scrolls once more, and "We" moves
    // up to row 23.
    editor.moveBelow();
    EXPECT_EQ(row(23), "We");
    EXPECT_EQ(screen.cursorRow(), 24);
}

TEST_F(LineEditorTest, StartsOnTheNextRowAfterAFullRowPrompt) {
    screen.moveTextCursor(5, 1);
    screen.printText(std::string(80, 'p'), PrintEnd::noEnd);
    // Makes sure of the starting point: after 80 characters the cursor waits past the edge and has
    // not wrapped.
    ASSERT_EQ(screen.cursorColumn(), 81);
    // Editing from column 81 begins in row 6, column 1, so the line's own row is 6 and the one
    // below it 7.
    LineEditor editor(screen);
    run(editor, "ab");
    EXPECT_EQ(row(5), std::string(80, 'p'));
    EXPECT_EQ(row(6), "ab");
    editor.moveBelow();
    EXPECT_EQ(screen.cursorRow(), 7);
}

// With nothing typed, row 6 is still unused, so it is itself the row below; going on to row 7
// would leave an empty row.
TEST_F(LineEditorTest, AnEmptyLineEndsOnTheNextRow) {
    screen.moveTextCursor(5, 1);
    screen.printText(std::string(80, 'p'), PrintEnd::noEnd);
    LineEditor editor(screen);
    editor.moveBelow();
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace morv::devices
