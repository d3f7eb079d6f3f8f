// inputFields: the prompt, the edited line, "Redo from start" and breaking off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard_fixture.h"
#include "platform/us_layout.h"

namespace morv::devices {
namespace {

using keyboard_testing::KeyboardTest;
namespace keys = platform::keys;

constexpr std::string_view sizePrompt = "Set the size for the sprite (x,y): ";
constexpr FieldType twoIntegers[] = {FieldType::integer, FieldType::integer};
constexpr FieldType oneString[] = {FieldType::string};

std::vector<FieldValue> ints(std::int16_t a, std::int16_t b) { return {FieldValue{a}, FieldValue{b}}; }

class InputFieldsTest : public KeyboardTest {
protected:
    // Removes trailing blanks just as `row` does. The prompt ends in a blank, so without this an
    // empty answer would never compare equal to the screen row.
    std::string prompted(std::string_view answer) const {
        std::string text(sizePrompt);
        text += answer;
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    void expectCursorAt(int r, int column) const {
        EXPECT_EQ(screen.cursorRow(), r);
        EXPECT_EQ(screen.cursorColumn(), column);
    }
};

TEST_F(InputFieldsTest, ReturnsTheFieldsAndLeavesTheCursorBelowTheAnswer) {
    script.type("12,34\r");
    EXPECT_EQ(keyboard.inputFields(sizePrompt, twoIntegers), ints(12, 34));
    EXPECT_EQ(row(1), prompted("12,34"));
    expectCursorAt(2, 1);
}

// The prompt starts at column 10, hence the nine blanks in front of it. Nothing is added between
// prompt and answer, not even a question mark.
TEST_F(InputFieldsTest, ThePromptIsPrintedUnchangedWhereTheCursorStands) {
    screen.moveTextCursor(10, 10);
    script.type("n\r");
    EXPECT_EQ(keyboard.inputFields("(Y,N)", oneString), std::vector<FieldValue>{std::string("n")});
    EXPECT_EQ(row(10), "         (Y,N)n");
}

// `waitForKey` ends at the Enter but leaves it in the queue, where `inputFields` finds it as its
// first key. The empty line is rejected without a message of its own, so "Redo from start" stands
// in row 3 and the second prompt in row 4.
TEST_F(InputFieldsTest, EnterLeftByAWaitIsAnEmptyAnswerAskedAgainBelow) {
    script.press(keys::enter, {}, 100);
    keyboard.waitForKey(0);
    script.type("12,34\r");
    EXPECT_EQ(keyboard.inputFields(sizePrompt, twoIntegers), ints(12, 34));
    EXPECT_EQ(row(1), prompted(""));
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "Redo from start");
    EXPECT_EQ(row(4), prompted("12,34"));
    expectCursorAt(5, 1);
}

struct RedoCase {
    const char* name;
    std::string rejected;
    std::string message;  // "" for a line rejected without a message
};

std::ostream& operator<<(std::ostream& out, const RedoCase& c) { return out << c.name; }

class RedoFromStart : public InputFieldsTest, public ::testing::WithParamInterface<RedoCase> {};

// A rejected line is followed by a blank row, the message if there is one, and then "Redo from
// start". For "40000,1", which is too large for a 16-bit integer, the second prompt is therefore
// in row 5; for "abc,1", which has no message, it is in row 4.
TEST_P(RedoFromStart, ReportsAndAsksAgainAtColumnOne) {
    script.type(GetParam().rejected + "\r" + "1,2\r");
    EXPECT_EQ(keyboard.inputFields(sizePrompt, twoIntegers), ints(1, 2));
    std::vector<std::string> expected{prompted(GetParam().rejected), ""};
    if (!GetParam().message.empty())
        expected.push_back(GetParam().message);
    expected.push_back("Redo from start");
    expected.push_back(prompted("1,2"));
    expected.push_back("");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(row(static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RedoFromStart,
                         ::testing::Values(RedoCase{"overflow", "40000,1", "Overflow"},
                                           RedoCase{"type_mismatch", "7$,1", "Type mismatch"},
                                           RedoCase{"letters", "abc,1", ""}, RedoCase{"one_field", "12", ""},
                                           RedoCase{"three_fields", "12,34,5", ""}),
                         [](const auto& test) { return std::string(test.param.name); });

// One idle moves all four keys into the queue. They already form a complete line, so `inputFields`
// must finish without waiting, which the empty list of wait limits confirms.
TEST_F(InputFieldsTest, KeysTypedBeforehandAreTheAnswer) {
    script.type("7,8\r");
    machine.idle();
    ASSERT_EQ(keyboard.queueSize(), 4u);
    EXPECT_EQ(keyboard.inputFields(sizePrompt, twoIntegers), ints(7, 8));
    EXPECT_TRUE(host.waitLimits.empty());
}

// The key that ends a wait is not used up by it. The "5" is still queued and becomes the first
// character of "5,6".
TEST_F(InputFieldsTest, APrintableKeyThatEndedAWaitStartsTheAnswer) {
    script.type("5");
    keyboard.waitForKey(0);
    script.type(",6\r");
    EXPECT_EQ(keyboard.inputFields(sizePrompt, twoIntegers), ints(5, 6));
}

// The cursor key moves one column on before anything is typed, so the line read from the screen
// begins with a blank. Blanks before a number are ignored, and the fields are still 5 and 6.
TEST_F(InputFieldsTest, ACursorRightThatEndedAWaitIsABlankBeforeTheAnswer) {
    script.press(keys::right);
    keyboard.waitForKey(0);
    script.type("5,6\r");
    EXPECT_EQ(keyboard.inputFields(sizePrompt, twoIntegers), ints(5, 6));
    EXPECT_EQ(row(1), prompted(" 5,6"));
}

// All the keys arrive at one moment, so "34" and Enter are already queued behind the Ctrl+C. They
// must be discarded with the break, or the next input would take them as its answer.
TEST_F(InputFieldsTest, CtrlCBreaksOffAtTheEditingPositionAndEmptiesTheQueue) {
    script.type("12").ctrl('C').type("34\r");
    EXPECT_THROW(keyboard.inputFields(sizePrompt, twoIntegers), BreakRequested);
    EXPECT_EQ(row(1), prompted("12*Break*"));
    EXPECT_TRUE(keyboard.queueEmpty());
}

// Two steps left put the cursor on the "2". The text "*Break*" is printed from there and
// overwrites "23", leaving only the "1" in front of it.
TEST_F(InputFieldsTest, CtrlBreakWithTheCursorInsideTheLinePrintsThere) {
    script.type("123").press(keys::left).press(keys::left).press(keys::pauseBreak, {.ctrl = true});
    EXPECT_THROW(keyboard.inputFields(sizePrompt, twoIntegers), BreakRequested);
    EXPECT_EQ(row(1), prompted("1*Break*"));
}

TEST_F(InputFieldsTest, ALongAnswerRunsOnAndScrollsTheTextArea) {
    screen.moveTextCursor(1, 1);
    screen.printText("top", PrintEnd::noEnd);
    screen.moveTextCursor(24, 1);  // the last row of the text area
    const std::string answer(100, 'a');
    // The keys come 1 ms apart because the queue holds only 16; sent at one moment, most of the
    // answer would be lost. The prompt takes 3 of 80 columns, so 77 characters fit in the first
    // row and 23 run on into the second.
    script.type(answer + "\r", 1);
    EXPECT_EQ(keyboard.inputFields("P: ", oneString), std::vector<FieldValue>{answer});
    // The line scrolled once while typed and once more for the line end.
    EXPECT_EQ(row(22), "P: " + answer.substr(0, 77));
    EXPECT_EQ(row(23), answer.substr(77));
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(1), "");
    expectCursorAt(24, 1);
}

// An answer holds at most 255 characters. The one beyond is dropped with a single bell, while the
// Enter after it is still accepted and returns the first 255.
TEST_F(InputFieldsTest, The256thCharacterIsRefusedWithTheBell) {
    script.type(std::string(256, 'x') + "\r", 1);
    EXPECT_EQ(keyboard.inputFields("", oneString), std::vector<FieldValue>{std::string(255, 'x')});
    EXPECT_EQ(host.bells(), 1);
}

TEST_F(InputFieldsTest, TypeAheadBeyondTheQueueIsLostWithTheBell) {
    // 18 keys at one moment: the last two would have made the answer 1,299.
    script.type("1,2" + std::string(13, ' ') + "99");
    // Enter comes a moment later, when the queue has room again. In the same moment it would have
    // been lost like the two nines, and the line would never end.
    script.type("\r", 1);
    EXPECT_EQ(keyboard.inputFields("", twoIntegers), ints(1, 2));
    EXPECT_EQ(host.bells(), 2);
}

}  // namespace
}  // namespace morv::devices
