/*
 * Fills the table that ties a key to an editor handler, its place of use and its line of help, and
 * hands it out as a read-only view. The small builders turn a scan code into a key with the shift
 * states it answers to, and rows numbered 15 and up take their key from one of them. Rows numbered
 * below 15 leave the key empty, and a row numbered 0 has no handler and serves the help alone. The
 * handlers are private members of the editor, which the table can name because it is itself a
 * static member, and commandTable() reaches it as a friend.
 */
#include "editor/command_table.h"

#include "editor/editor.h"

namespace morv::editor {

namespace {

namespace scan = platform::scan;
using Defined = devices::KeyTrap::DefinedKey;
using Shift = devices::KeyTrap::ShiftState;

// These texts are shared because rows join into one line of help only when both their texts are
// equal. The eight cursor rows, 11 to 14 and 15 to 18, use this one with moveHelp and so give a
// single line. A row keeps only a view, which stays good because a literal lives as long as the
// program.
constexpr std::string_view arrows = "arrow keys";
constexpr std::string_view colourHelp = "next / previous colour (0 to 15; the swatch at the top shows it)";
// Both redo rows, 20 and 21, carry the full list of keys, not just their own, so that they stay
// one line of help.
constexpr std::string_view redoKeys = "Ctrl+Y, Ctrl+Shift+Z";
constexpr std::string_view redoHelp = "redo the stroke undone last";
constexpr std::string_view moveHelp =
    "move the cursor one cell (the keypad's arrows or the separate ones); it stays on the grid";

constexpr std::string_view shiftKeys = "Shift+arrow keys";
// The four directions end in shiftBy, which makes each press a stroke of its own, unlike the
// Ctrl+arrow presses below.
constexpr std::string_view shiftHelp =
    "shift the whole sprite one cell that way, what is pushed off coming back on the other side";
constexpr std::string_view drawKeys = "Ctrl+arrow keys";
// The first press that can move opens the stroke, later ones add to it, and the main loop closes
// it once Ctrl is up. A press against the grid's edge paints nothing.
constexpr std::string_view drawHelp =
    "move the cursor one cell and paint the cell it comes to (one stroke while Ctrl is held)";

// A separate arrow in every shift state but those the commands below take,
// so Alt with an arrow moves too.
constexpr Defined separate(std::uint8_t code) { return Defined{.scanCode = code, .extended = true}; }
// The up arrow has three rows: 15 from separate() names no shift state, 36 from here wants Shift,
// and 43 wants Ctrl. Naming the state is what sets this row apart from the plain one.
constexpr Defined withShift(std::uint8_t code) {
    return Defined{.scanCode = code, .extended = true, .shift = Shift{.shift = true}};
}
// The extended flag picks the separate Delete key, since the keypad's Del shares its scan code
// without the extended prefix.
constexpr Defined withCtrlExtended(std::uint8_t code) {
    return Defined{.scanCode = code, .extended = true, .shift = Shift{.ctrl = true}};
}
constexpr Defined withCtrlArrow(std::uint8_t code) {
    return Defined{.scanCode = code, .extended = true, .shift = Shift{.ctrl = true}};
}
// A key with or without Shift (and Caps Lock), but not with Ctrl or Alt. A
// key defined so comes before the key number the trap gives it itself (F5's 5).
constexpr Defined noCtrlOrAlt(std::uint8_t code) {
    // An empty shift state alone would mean no shift key at all; eitherShift widens it, so both r
    // and R replace, while Ctrl+R does not run the command.
    return Defined{.scanCode = code, .shift = Shift{}, .eitherShift = true};
}
// A key in every shift state.
constexpr Defined plain(std::uint8_t code) { return Defined{.scanCode = code}; }
// The second argument separates two commands on one key: scan::z with the default false is undo,
// row 19, and with true is redo, row 21.
constexpr Defined withCtrl(std::uint8_t code, bool shift = false) {
    return Defined{.scanCode = code, .shift = Shift{.shift = shift, .ctrl = true}};
}

}  // namespace

// One row a line, as the table it is.
// clang-format off
const Command Editor::commands[] = {
    // The original keys, bound in this order; the keypad's arrows and the
    // function keys have key numbers of their own.
    {11, {}, &Editor::moveCursorUp, LiveOn::everyPage, arrows, moveHelp},
    {14, {}, &Editor::moveCursorDown, LiveOn::everyPage, arrows, moveHelp},
    {13, {}, &Editor::moveCursorRight, LiveOn::everyPage, arrows, moveHelp},
    {12, {}, &Editor::moveCursorLeft, LiveOn::everyPage, arrows, moveHelp},
    {0, {}, nullptr, LiveOn::editorPage, "space bar", "paint the cursor's cell in the current colour"},
    {0, {}, nullptr, LiveOn::editorPage, "left mouse button", "paint the cell under the pointer (held: paint while dragging)"},
    {0, {}, nullptr, LiveOn::editorPage, "right mouse button", "take the colour of the cell under the pointer as the current colour"},
    {1, {}, &Editor::nextColour, LiveOn::everyPage, "F1 / F2", colourHelp},
    {2, {}, &Editor::previousColour, LiveOn::everyPage, "F1 / F2", colourHelp},
    {3, {}, &Editor::saveSprite, LiveOn::everyPage, "F3", "save: answer the question (an answer starting with n goes back), then type a file name"},
    {keynum::f10, {}, &Editor::confirmQuit, LiveOn::everyPage, "F10", "quit: an answer starting with n goes back to editing"},
    // Keys beyond the original's, live on the editor's page only.
    {15, separate(scan::up), &Editor::moveCursorUp, LiveOn::editorPage, arrows, moveHelp},
    {16, separate(scan::left), &Editor::moveCursorLeft, LiveOn::editorPage, arrows, moveHelp},
    {17, separate(scan::right), &Editor::moveCursorRight, LiveOn::editorPage, arrows, moveHelp},
    {18, separate(scan::down), &Editor::moveCursorDown, LiveOn::editorPage, arrows, moveHelp},
    {19, withCtrl(scan::z), &Editor::undoStroke, LiveOn::editorPage, "Ctrl+Z", "undo the last stroke (the bell when there is none)"},
    {20, withCtrl(scan::y), &Editor::redoStroke, LiveOn::editorPage, redoKeys, redoHelp},
    {21, withCtrl(scan::z, true), &Editor::redoStroke, LiveOn::editorPage, redoKeys, redoHelp},
    {32, noCtrlOrAlt(scan::f), &Editor::fillFromCursor, LiveOn::editorPage, "F", "fill: the cursor's cell and every cell joined to it through sides in its colour take the current colour"},
    {33, noCtrlOrAlt(scan::r), &Editor::replaceCursorColour, LiveOn::editorPage, "R", "replace: every cell of the cursor cell's colour takes the current colour"},
    {34, noCtrlOrAlt(scan::h), &Editor::mirrorLeftToRight, LiveOn::editorPage, "H", "mirror left to right"},
    {35, noCtrlOrAlt(scan::v), &Editor::mirrorTopToBottom, LiveOn::editorPage, "V", "mirror top to bottom"},
    {36, withShift(scan::up), &Editor::shiftUp, LiveOn::editorPage, shiftKeys, shiftHelp},
    {37, withShift(scan::left), &Editor::shiftLeft, LiveOn::editorPage, shiftKeys, shiftHelp},
    {38, withShift(scan::right), &Editor::shiftRight, LiveOn::editorPage, shiftKeys, shiftHelp},
    {39, withShift(scan::down), &Editor::shiftDown, LiveOn::editorPage, shiftKeys, shiftHelp},
    {40, noCtrlOrAlt(scan::p), &Editor::pickCursorColour, LiveOn::editorPage, "P", "take the colour of the cursor's cell as the current colour"},
    {41, noCtrlOrAlt(scan::l), &Editor::markOrDrawLine, LiveOn::editorPage, "L", "line: the first press marks the cursor's cell, the second draws a straight line from the mark to the cursor"},
    {42, plain(scan::escape), &Editor::dropLineMark, LiveOn::editorPage, "Esc", "drop the line's mark"},
    {43, withCtrlArrow(scan::up), &Editor::drawUp, LiveOn::editorPage, drawKeys, drawHelp},
    {44, withCtrlArrow(scan::left), &Editor::drawLeft, LiveOn::editorPage, drawKeys, drawHelp},
    {45, withCtrlArrow(scan::right), &Editor::drawRight, LiveOn::editorPage, drawKeys, drawHelp},
    {46, withCtrlArrow(scan::down), &Editor::drawDown, LiveOn::editorPage, drawKeys, drawHelp},
    {47, separate(scan::pageDown), &Editor::nextFrame, LiveOn::editorPage, "PgDn / PgUp", "the next / the previous frame of an animation"},
    {48, separate(scan::pageUp), &Editor::previousFrame, LiveOn::editorPage, "PgDn / PgUp", "the next / the previous frame of an animation"},
    {49, withCtrl(scan::n), &Editor::addFrameCopy, LiveOn::editorPage, "Ctrl+N", "a new frame after this one, a copy of it"},
    {50, withCtrlExtended(scan::del), &Editor::removeFrameOnView, LiveOn::editorPage, "Ctrl+Delete", "take this frame out (not the last one)"},
    {51, noCtrlOrAlt(scan::f1 + 4), &Editor::cycleBackdrop, LiveOn::editorPage, "F5", "the preview as saved, over a checkerboard with colour 0 see-through, or over the 16 colours' stripes as a game would draw it"},
    {0, {}, nullptr, LiveOn::window, "Alt+Enter", "full screen on and off"},
};
// clang-format on

std::span<const Command> commandTable() { return Editor::commands; }

}  // namespace morv::editor
