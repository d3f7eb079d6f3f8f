// The first screen: the instruction text with its colour cycle.
#include <array>
#include <string_view>

#include "editor/editor.h"

namespace morv::editor {

using devices::PrintEnd;

namespace {

// What happens to the text colour before a line is printed. With nothing, the line keeps the
// colour the line above left, so row 4 prints in the attribute that the cycle on the empty row 3
// chose.
enum class Before { nothing, cycle, colour2, colour6, colour1 };

struct InstructionLine {
    Before before;
    std::string_view text;
    // noEnd keeps the next entry on the same row, which is how one row gets two colours and 28
    // entries fill 27 rows.
    PrintEnd end = PrintEnd::lineEnd;
};

// Rows 1 to 27, top to bottom; the blanks are part of the text.
constexpr std::array<InstructionLine, 28> instructionLines{{
    {Before::colour2, "                        MORVANTILUX intructions By QEV"},
    {Before::colour6, "                        ======================="},
    {Before::cycle, ""},
    {Before::nothing, "     The first  thing you have to do is to set the  array  amplitude, put"},
    {Before::cycle, "x and the y (maximun 49) separated with a (,). Then you can start editing"},
    {Before::cycle, "your sprite."},
    {Before::nothing, ""},
    {Before::nothing, "     You can use the mouse or  arrows  to  move the cursor, and press the "},
    {Before::cycle, "left button or the espace-bar to fil the array. When you have finised you "},
    {Before::cycle, "save your sprite. "},
    {Before::cycle, ""},
    {Before::nothing, "     Then you can load this sprite using this simple BAS program:  "},
    {Before::cycle, ""},
    {Before::colour6, "         SCREEN 12"},
    {Before::nothing, ""},
    {Before::nothing, "         DIM arrayname(arrayleng)          'arrayleng will be x * y"},
    {Before::nothing, "         DEFSEG=VARSEG(arrayname(0)) "},
    {Before::nothing, "         BLOAD spritename,0    'please write the sprite name in quotation marks"},
    {Before::nothing, "         DEFSEG"},
    {Before::nothing, ""},
    {Before::nothing, "         PUT (x,y),arrayname"},
    {Before::nothing, ""},
    {Before::cycle, "     I think this is the easyest  way to make a sprite."},
    {Before::cycle, "     Realy easy! "},
    {Before::nothing, "                                                                Made By QEV"},
    {Before::nothing, " If you want to contact me:", PrintEnd::noEnd},
    {Before::colour6, " E-mail: morvantilux@example.org"},
    {Before::colour1, " My page at: https://morvantilux.example.org/"},
}};

}  // namespace

// Walks the table from top to bottom, applying each line's colour step before its text, then holds
// the screen until a key arrives. The order matters, because a line may inherit its colour from
// the one before.
void Editor::showInstructions() {
    dispatchPoint();
    screen().setScreenMode(12);
    for (const InstructionLine& line : instructionLines) {
        dispatchPoint();
        switch (line.before) {
        case Before::nothing: break;
        case Before::cycle: cycleTextColour(); break;
        case Before::colour2: screen().setTextColour(2); break;
        case Before::colour6: screen().setTextColour(6); break;
        case Before::colour1: screen().setTextColour(1); break;
        }
        screen().printText(line.text, line.end);
    }
    keyboard().waitForKey(0);
    dispatchPoint();
}

void Editor::cycleTextColour() {
    dispatchPoint();
    cycleAttribute_ += 1;
    // Attributes run from 7 to 13 and then start again at 7, which keeps the cycle off 1, 2 and 6,
    // the ones the table sets by itself.
    if (cycleAttribute_ == 14) {
        cycleAttribute_ = 7;
    }
    screen().setTextColour(cycleAttribute_);
    dispatchPoint();
    cycleLevel_ += 5;
    // After a wrap the level goes 20, 25 and so on to 55; the next step gives 60, which is over 58
    // and returns to 20. It thus stays within the 0 to 63 a palette component can hold.
    if (cycleLevel_ > 58) {
        cycleLevel_ = 20;
    }
    // A palette value is blue * 65536 + green * 256 + red. At level 20 the entry has blue 63,
    // green 20 and red 20; a higher level gives a paler blue.
    constexpr std::int32_t blue = 65536;
    constexpr std::int32_t green = 256;
    screen().setPaletteEntry(cycleAttribute_, 63 * blue + cycleLevel_ * green + cycleLevel_);
    // Entry 6 becomes a pure red of 50. This also recolours the heading's underline, already drawn
    // in attribute 6 before the first cycle.
    screen().setPaletteEntry(6, 50);
    // Attribute 0 is the background, so the whole screen turns to red 48, green 33, blue 63 at the
    // first cycle; later cycles set the same value again.
    screen().setPaletteEntry(0, 63 * blue + (63 - 30) * green + (63 - 15));
    dispatchPoint();
}

}  // namespace morv::editor
