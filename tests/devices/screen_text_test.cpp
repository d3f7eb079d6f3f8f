// Text output: cells, wrapping, the fit rule, print zones, line ends,
// scrolling and the number format.
#include <string>

#include "screen_fixture.h"
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::devices::screen_testing {
namespace {

// A text whose every character is distinct from its neighbours, so that
// where it landed can be read back.
std::string sample(int length) {
    // Neighbours differ, but letters repeat every 26. The 81st character is index 80, and 80 % 26
    // is 2, so a row wrapped at 80 columns goes on with 'C' and can't be mistaken for a fresh
    // start at 'A'.
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

// The fill in colour 9 makes the edges of the cell visible. Cells in mode 9 are 8 by 14 pixels, so
// row 2, column 3 covers x 16 to 23 and y 14 to 27.
TEST_F(ScreenTest, ACharacterReplacesItsWholeCell) {
    screen.setScreenMode(9);
    screen.fillBox(0, 0, 639, 349, 9);
    screen.setTextColour(14);
    screen.moveTextCursor(2, 3);
    screen.printText("A", PrintEnd::noEnd);
    EXPECT_EQ(cellInk(0, 2, 3, 'A'), 14);
    // The cells around it keep the fill.
    for (const auto& [x, y] : {std::pair{15, 20}, std::pair{24, 20}, std::pair{20, 13}, std::pair{20, 28}}) {
        // Each probe lies one pixel outside the cell: x 15 and 24 to the left and right, y 13 and
        // 28 above and below.
        EXPECT_EQ(screen.pixel(0, x, y), 9) << x << "," << y;
    }
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 4);
}

TEST_F(ScreenTest, ABlankClearsItsCellToAttributeZero) {
    screen.setScreenMode(13);
    screen.fillBox(0, 0, 319, 199, 200);
    screen.printText(" ", PrintEnd::noEnd);
    // A blank has no ink of its own, so 0 here means the fill of 200 was overwritten. Pixel (8, 0)
    // is the first one right of the cell and must keep the fill.
    EXPECT_EQ(cellInk(0, 1, 1, ' '), 0);
    EXPECT_EQ(screen.pixel(0, 8, 0), 200);
}

class ScreenTextPerMode : public ScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenTextPerMode, GlyphsComeFromTheFontOfTheCellHeight) {
    screen.setScreenMode(GetParam());
    const int rows = screen.geometry().textRows;
    const int columns = screen.geometry().textColumns;
    screen.setTextColour(12);
    // Four characters from columns - 3 end exactly in the last column, so the fit rule leaves them
    // in place. With 80 columns they take 77 to 80 and the cursor rests at 81.
    screen.moveTextCursor(rows, columns - 3);
    const std::string text = "Mx9\xE9";  // ends with a Latin-1 letter a user may type
    screen.printText(text, PrintEnd::noEnd);
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the last character at 0xE9 where char is signed; without it the value
        // would turn negative.
        EXPECT_EQ(cellInk(0, rows, columns - 3 + i, static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])), 12)
            << i;
    }
    EXPECT_EQ(screen.cursorColumn(), columns + 1);
    // Index columns - 5 is column columns - 4, the blank just before the text, so the comparison
    // also shows that nothing was printed too early.
    EXPECT_EQ(rowText(rows).substr(static_cast<std::size_t>(columns - 5)), " " + text);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenTextPerMode, ::testing::Values(9, 12, 13), [](const auto& test) {
    return nameOf({"Mode", test.param});
});

TEST_F(ScreenTest, TheCursorMayStandBeyondTheLastColumnUntilTheNextCharacter) {
    screen.setScreenMode(9);
    screen.moveTextCursor(3, 1);
    screen.printText(sample(80), PrintEnd::noEnd);
    EXPECT_EQ(screen.cursorRow(), 3);
    // The wrap is put off: a full row leaves the cursor at column 81 of the same row, and only the
    // next character moves it down.
    EXPECT_EQ(screen.cursorColumn(), 81);
    screen.printText("", PrintEnd::noEnd);  // nothing to print, nothing moves
    EXPECT_EQ(screen.cursorColumn(), 81);
    screen.printText("z", PrintEnd::noEnd);
    EXPECT_EQ(rowText(4).substr(0, 2), "z ");
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 2);
}

// Text longer than a whole row can't fit on any line, so starting at column 1 it is split: 80
// characters on row 3, 5 on row 4, cursor at column 6.
TEST_F(ScreenTest, LongTextFromColumnOneWrapsOntoTheNextRow) {
    screen.setScreenMode(9);
    screen.moveTextCursor(3, 1);
    const std::string text = sample(85);
    screen.printText(text, PrintEnd::noEnd);
    EXPECT_EQ(rowText(3), text.substr(0, 80));
    EXPECT_EQ(rowText(4).substr(0, 6), text.substr(80) + " ");
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 6);
}

struct FitCase {
    int mode, row, column, length;
    // Where the first character is expected to land, which differs from row and column when the
    // text moves to the next line.
    int startRow, startColumn;
};

class ScreenFitRule : public ScreenTest, public ::testing::WithParamInterface<FitCase> {};

// A text stays where it is while its length is at most columns - column + 1; one character more
// sends the whole of it to column 1 of the next line.
TEST_P(ScreenFitRule, TextThatDoesNotFitTheRestOfTheLineStartsOnTheNext) {
    const FitCase& c = GetParam();
    screen.setScreenMode(c.mode);
    screen.moveTextCursor(c.row, c.column);
    const std::string text = sample(c.length);
    screen.printText(text, PrintEnd::noEnd);
    const int columns = screen.geometry().textColumns;
    // Only the part on the starting row is compared. In mode 13 a text of 50 from column 1 has 40
    // characters there, and the other 10 are left unchecked.
    const std::size_t first = std::min<std::size_t>(text.size(), static_cast<std::size_t>(columns - c.startColumn + 1));
    EXPECT_EQ(rowText(c.startRow).substr(static_cast<std::size_t>(c.startColumn - 1), first), text.substr(0, first));
    // The cell before the text must be blank. At column 1 there is no such cell, and the index
    // would be -1.
    if (c.startColumn > 1) {
        EXPECT_EQ(rowText(c.startRow)[static_cast<std::size_t>(c.startColumn - 2)], ' ');
    }
    // The text moves as a whole, so no first part of it may remain on the row it left.
    if (c.startRow != c.row) {
        EXPECT_EQ(rowText(c.row), std::string(static_cast<std::size_t>(columns), ' '));
    }
}

// The pairs sit on both sides of the limit: from column 10 of 40 there is room for 31, so 31 stays
// and 32 moves. In the mode 12 case 20 characters don't fit the 11 columns left on row 29, the
// last text row; the next line is made by scrolling, so the text starts at row 29 again.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenFitRule,
                         ::testing::Values(FitCase{13, 10, 10, 32, 11, 1}, FitCase{13, 10, 10, 11, 10, 10},
                                           FitCase{13, 10, 10, 31, 10, 10}, FitCase{13, 10, 1, 50, 10, 1},
                                           FitCase{9, 5, 78, 3, 5, 78}, FitCase{9, 5, 78, 4, 6, 1},
                                           FitCase{9, 5, 2, 79, 5, 2}, FitCase{9, 5, 2, 80, 6, 1},
                                           FitCase{12, 29, 70, 20, 29, 1}),
                         [](const auto& test) {
                             // GoogleTest needs a distinct name for each case of a suite. Several
                             // cases differ only in length, so all four inputs go into the name.
                             const auto& c = test.param;
                             return nameOf({"Mode", c.mode, "Row", c.row, "Column", c.column, "Length", c.length});
                         });

struct ZoneCase {
    int mode, row, column, length;
    int nextRow, nextColumn;
};

class ScreenNextZone : public ScreenTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ScreenNextZone, TheCursorGoesToTheNextZoneOrTheNextLine) {
    const ZoneCase& c = GetParam();
    screen.setScreenMode(c.mode);
    // The fill tells printed blanks from cells merely skipped, which would keep colour 9. The box
    // is sized for the largest mode and reaches past the screen in modes 9 and 13.
    screen.fillBox(0, 0, 639, 479, 9);
    screen.moveTextCursor(c.row, c.column);
    // The first column after the text, where the blanks up to the next zone begin. Length 5 from
    // column 20 gives 25, so columns 25 to 28 are checked before the zone at 29.
    const int end = c.column + c.length;
    screen.printText(sample(c.length), PrintEnd::nextZone);
    EXPECT_EQ(screen.cursorRow(), c.nextRow);
    EXPECT_EQ(screen.cursorColumn(), c.nextColumn);
    if (c.nextRow == c.row) {
        // The way to the zone is printed as blanks.
        for (int column = end; column < c.nextColumn; ++column) {
            EXPECT_EQ(cellInk(0, c.row, column, ' '), 0) << column;
        }
    }
}

// Zones are 14 columns wide and start at 1, 15, 29, 43 and 57; in 40 columns only 1 and 15 are
// used. From column 1, 13 characters leave the cursor at 14 and the next zone is 15, but 14
// characters leave it at 15, already a zone start, so it goes on to 29.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenNextZone,
                         ::testing::Values(ZoneCase{9, 20, 20, 5, 20, 29}, ZoneCase{9, 20, 20, 40, 21, 1},
                                           ZoneCase{9, 3, 1, 0, 3, 15}, ZoneCase{9, 3, 15, 0, 3, 29},
                                           ZoneCase{9, 3, 43, 0, 3, 57}, ZoneCase{9, 3, 57, 0, 4, 1},
                                           ZoneCase{9, 3, 60, 3, 4, 1}, ZoneCase{9, 3, 1, 13, 3, 15},
                                           ZoneCase{9, 3, 1, 14, 3, 29}, ZoneCase{13, 3, 1, 0, 3, 15},
                                           ZoneCase{13, 3, 15, 0, 4, 1}, ZoneCase{13, 3, 10, 3, 3, 15}),
                         [](const auto& test) {
                             const auto& c = test.param;
                             return nameOf({"Mode", c.mode, "Row", c.row, "Column", c.column, "Length", c.length});
                         });

class ScreenScrolling : public ScreenTest, public ::testing::WithParamInterface<int> {
protected:
    // Each text row of the page gets its own label, so moves can be seen.
    void labelEveryRow() {
        const int rows = screen.geometry().textRows;
        for (int row = 1; row <= rows; ++row) {
            screen.moveTextCursor(row, 1);
            // Without a line end, labelling the bottom row doesn't scroll the labels already
            // printed.
            screen.printText("row" + std::to_string(row), PrintEnd::noEnd);
        }
    }
    std::string label(int row) const { return rowText(row).substr(0, 6); }
    static std::string labelOf(int row) {
        std::string s = "row" + std::to_string(row);
        // Padded to the six columns that label() reads. The subtraction is unsigned, so a label
        // longer than six characters would wrap to a huge count; row numbers up to 999 fit.
        return s + std::string(6 - s.size(), ' ');
    }
};

TEST_P(ScreenScrolling, ALineEndOnTheLastTextRowScrollsRowsOneToRMinusOne) {
    screen.setScreenMode(GetParam());
    const int rows = screen.geometry().textRows;
    labelEveryRow();
    screen.moveTextCursor(rows - 1, 10);
    screen.printText("end", PrintEnd::lineEnd);
    EXPECT_EQ(screen.cursorRow(), rows - 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // Stops before row rows - 2, which also received "end" and is compared separately below.
    for (int row = 1; row < rows - 2; ++row) {
        EXPECT_EQ(label(row), labelOf(row + 1)) << row;
    }
    // The label takes six columns and three blanks follow, which puts "end" at column 10, where it
    // was printed before the scroll moved it up.
    EXPECT_EQ(rowText(rows - 2).substr(0, 12), labelOf(rows - 1) + "   end");
    EXPECT_EQ(rowText(rows - 1), std::string(static_cast<std::size_t>(screen.geometry().textColumns), ' '));
    EXPECT_EQ(label(rows), labelOf(rows));  // row R lies below the text area
}

TEST_P(ScreenScrolling, ALineEndOnRowRAlsoScrollsAndLandsOnRowRMinusOne) {
    screen.setScreenMode(GetParam());
    const int rows = screen.geometry().textRows;
    labelEveryRow();
    const auto belowArea = [&] {
        const auto page = screen.pageView(0);
        const std::size_t from =
            static_cast<std::size_t>((rows - 1) * screen.geometry().cellHeight * screen.geometry().width);
        // Copied into a vector so that the state before the scroll is kept for comparison. The
        // range runs from the first pixel line of row R to the end of the page.
        return std::vector<std::uint8_t>(page.begin() + static_cast<std::ptrdiff_t>(from), page.end());
    };
    screen.moveTextCursor(rows, 8);
    screen.printText("x", PrintEnd::noEnd);
    const auto before = belowArea();
    // An empty text still carries out its line end, whereas with noEnd it moves nothing.
    screen.printText("", PrintEnd::lineEnd);
    EXPECT_EQ(screen.cursorRow(), rows - 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(label(1), labelOf(2));
    EXPECT_EQ(belowArea(), before);
}

TEST_P(ScreenScrolling, WrappingOnTheLastTextRowScrolls) {
    screen.setScreenMode(GetParam());
    const int rows = screen.geometry().textRows;
    const int columns = screen.geometry().textColumns;
    screen.moveTextCursor(rows - 1, 1);
    // Two characters more than a row: the wrap scrolls the full row up to rows - 2 and the last
    // two land on rows - 1, leaving the cursor at column 3.
    const std::string text = sample(columns + 2);
    screen.printText(text, PrintEnd::noEnd);
    EXPECT_EQ(rowText(rows - 2), text.substr(0, static_cast<std::size_t>(columns)));
    EXPECT_EQ(rowText(rows - 1).substr(0, 3), text.substr(static_cast<std::size_t>(columns)) + " ");
    EXPECT_EQ(screen.cursorRow(), rows - 1);
    EXPECT_EQ(screen.cursorColumn(), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenScrolling, ::testing::Values(9, 12, 13), [](const auto& test) {
    return nameOf({"Mode", test.param});
});

TEST_F(ScreenTest, ScrollingTouchesOnlyTheActivePage) {
    screen.setScreenMode(9);
    for (int row = 1; row <= 25; ++row) {
        screen.moveTextCursor(row, 1);
        screen.printText(std::to_string(row), PrintEnd::noEnd);
    }
    const auto pageZero = pageCopy(0);
    // The second argument selects the active page. Switching to page 1 must leave page 0 as it
    // was, or the comparison below would fail before any scrolling is judged.
    screen.setScreenMode(9, 1, 0);
    screen.moveTextCursor(24, 1);
    screen.printText("", PrintEnd::lineEnd);
    EXPECT_EQ(pageCopy(0), pageZero);
    EXPECT_EQ(screen.cursorRow(), 24);
}

struct NumberCase {
    std::int16_t value;
    const char* text;
};

class ScreenNumberFormat : public ScreenTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ScreenNumberFormat, SignPlaceDigitsAndOneBlank) {
    const NumberCase& c = GetParam();
    screen.setScreenMode(9);
    // Over a filled background the sign place and the closing blank count only if they were really
    // printed as cells.
    screen.fillBox(0, 0, 639, 349, 9);
    screen.moveTextCursor(4, 5);
    screen.printNumber(c.value, PrintEnd::noEnd);
    const std::string expected = c.text;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A result of 0 or more is enough: blanks give 0 and digits give their ink, so one check
        // serves both.
        EXPECT_GE(cellInk(0, 4, 5 + static_cast<int>(i), static_cast<std::uint8_t>(expected[i])), 0) << i;
    }
    EXPECT_EQ(screen.cursorColumn(), 5 + static_cast<int>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Values, ScreenNumberFormat,
                         ::testing::Values(NumberCase{5, " 5 "}, NumberCase{-3, "-3 "}, NumberCase{0, " 0 "},
                                           NumberCase{10, " 10 "}, NumberCase{32767, " 32767 "},
                                           NumberCase{-32768, "-32768 "}),
                         [](const auto& test) { return nameOf(static_cast<long long>(test.param.value)); });

TEST_F(ScreenTest, PrintNumberEndsTheLineWhenAsked) {
    screen.setScreenMode(9);
    screen.moveTextCursor(6, 1);
    screen.printNumber(10, PrintEnd::lineEnd);
    EXPECT_EQ(rowText(6).substr(0, 5), " 10  ");
    EXPECT_EQ(screen.cursorRow(), 7);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenTest, PrintNumberFollowsTheFitRule) {
    screen.setScreenMode(9);
    screen.moveTextCursor(6, 78);
    screen.printNumber(10, PrintEnd::noEnd);  // four characters, three columns left
    EXPECT_EQ(rowText(7).substr(0, 4), " 10 ");
    // The number moves as one text, with its sign place and closing blank, so nothing of it stays
    // on row 6.
    EXPECT_EQ(rowText(6), std::string(80, ' '));
    screen.moveTextCursor(8, 78);
    screen.printNumber(7, PrintEnd::nextZone);  // three characters fit; no zone after column 71
    EXPECT_EQ(rowText(8).substr(77), " 7 ");
    // The number fills columns 78 to 80 and leaves the cursor at 81. Going to the next line from
    // there moves down one row, not two.
    EXPECT_EQ(screen.cursorRow(), 9);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenTest, TheTextColourAppliesToLaterCharacters) {
    screen.setScreenMode(13);
    screen.printText("a", PrintEnd::noEnd);
    screen.setTextColour(200);
    screen.printText("b", PrintEnd::noEnd);
    // Still 15, the colour in force when it was printed: a colour change doesn't repaint what is
    // on the page.
    EXPECT_EQ(cellInk(0, 1, 1, 'a'), 15);
    EXPECT_EQ(cellInk(0, 1, 2, 'b'), 200);
}

TEST_F(ScreenTest, TextGoesToTheActivePageAtItsCursor) {
    screen.setScreenMode(9);
    screen.moveTextCursor(5, 5);
    screen.setScreenMode(9, 1, 0);
    screen.moveTextCursor(2, 2);
    screen.printText("p1", PrintEnd::noEnd);
    EXPECT_EQ(rowText(1, 2).substr(0, 4), " p1 ");
    EXPECT_EQ(litPixelCount(0), 0);
    screen.setScreenMode(9, 0, 0);
    // No cursor move comes first: each page keeps its own position, so this lands at row 5, column
    // 5 as set before page 1 was used.
    screen.printText("p0", PrintEnd::noEnd);
    EXPECT_EQ(rowText(0, 5).substr(3, 4), " p0 ");
}

}  // namespace
}  // namespace morv::devices::screen_testing
