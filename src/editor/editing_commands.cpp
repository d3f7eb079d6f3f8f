// The editing commands of the editor's page beyond painting a cell: fill,
// replace, mirror, shift, the colour pick by key, lines, and drawing with
// Ctrl and the arrows. Each that changes cells is one stroke for undo; one
// that changes nothing is no stroke at all.
#include <algorithm>

#include "editor/editor.h"
#include "editor/sprite_edits.h"

namespace morv::editor {

void Editor::changeAsOneStroke(const Sprite::Cells& after) {
    // A command that changes no cell is no stroke: an open one goes on.
    if (!std::equal(after.begin(), after.end(), sprite_.cells().begin(), sprite_.cells().end())) {
        const StrokeScope stroke(history_, sprite_.frameOnView());
        applyFrame(after);
    }
    dispatchPoint();
}

void Editor::fillFromCursor() {
    dispatchPoint();
    const auto colour = static_cast<std::uint8_t>(state_.currentColour);
    changeAsOneStroke(floodFill(sprite_, state_.cursorColumn, state_.cursorRow, colour));
}

void Editor::replaceCursorColour() {
    dispatchPoint();
    changeAsOneStroke(replaceColour(sprite_, sprite_.at(state_.cursorColumn, state_.cursorRow),
                                    static_cast<std::uint8_t>(state_.currentColour)));
}

void Editor::mirrorLeftToRight() {
    dispatchPoint();
    changeAsOneStroke(mirrorLeftRight(sprite_));
}

void Editor::mirrorTopToBottom() {
    dispatchPoint();
    changeAsOneStroke(mirrorTopBottom(sprite_));
}

void Editor::shiftUp() { shiftBy(0, -1); }
void Editor::shiftDown() { shiftBy(0, 1); }
void Editor::shiftLeft() { shiftBy(-1, 0); }
void Editor::shiftRight() { shiftBy(1, 0); }

void Editor::shiftBy(int columns, int rows) {
    dispatchPoint();
    changeAsOneStroke(shiftWrapped(sprite_, columns, rows));
}

void Editor::pickCursorColour() {
    dispatchPoint();
    const std::uint8_t colour = sprite_.at(state_.cursorColumn, state_.cursorRow);
    if (colour != state_.currentColour) {
        changeColourTo(colour);
    }
    dispatchPoint();
}

void Editor::markOrDrawLine() {
    dispatchPoint();
    const Cell cursor{state_.cursorColumn, state_.cursorRow};
    if (!lineMark_) {
        lineMark_ = cursor;
        showLineMark();
        dispatchPoint();
        return;
    }
    const Cell from = *lineMark_;
    lineMark_.reset();
    showLineMark();
    changeAsOneStroke(paintCells(sprite_, lineCells(from, cursor), static_cast<std::uint8_t>(state_.currentColour)));
}

void Editor::dropLineMark() {
    dispatchPoint();
    if (lineMark_) {
        lineMark_.reset();
        showLineMark();
    }
    dispatchPoint();
}

void Editor::showLineMark() {
    // Drawn over the cell by the host, as the pointer is, so the editor's
    // page and what a save captures never hold it. The trap's page switch
    // shows and hides it without a dispatch point of its own.
    platform::MarkView mark;
    if (lineMark_ && phase_ == RunPhase::editorPage) {
        mark.shown = true;
        mark.box = {layout::cellPitch * lineMark_->column + state_.gridLeft + 1,
                    layout::cellPitch * lineMark_->row + state_.gridTop + 1, layout::cellPitch - 1,
                    layout::cellPitch - 1};
    }
    machine_.setMark(mark);
}

void Editor::cycleBackdrop() {
    dispatchPoint();
    using Pattern = platform::BackdropPattern;
    backdrop_ = backdrop_ == Pattern::none           ? Pattern::checkerboard
                : backdrop_ == Pattern::checkerboard ? Pattern::colourStripes
                                                     : Pattern::none;
    showBackdrop();
    dispatchPoint();
}

void Editor::showBackdrop() {
    // Drawn by the host under the preview's colour-0 pixels and in a ring
    // around its frame, never into the page: a save captures the preview as
    // it is, and the original screen is unchanged while the backdrop is off.
    platform::BackdropView view;
    if (backdrop_ != platform::BackdropPattern::none && phase_ == RunPhase::editorPage) {
        view = {backdrop_,
                {layout::previewLeft, layout::previewTop, state_.spriteWidth, state_.spriteHeight},
                layout::backdropMargin};
    }
    machine_.setBackdrop(view);
}

void Editor::drawUp() { drawCursorBy(0, -1); }
void Editor::drawDown() { drawCursorBy(0, 1); }
void Editor::drawLeft() { drawCursorBy(-1, 0); }
void Editor::drawRight() { drawCursorBy(1, 0); }

void Editor::drawCursorBy(int columns, int rows) {
    dispatchPoint();
    const int column = state_.cursorColumn + columns;
    const int row = state_.cursorRow + rows;
    // Against an edge the cursor stays, and nothing is painted.
    if (!sprite_.contains(column, row)) {
        dispatchPoint();
        return;
    }
    // The presses made while Ctrl stays down are one stroke; the main loop
    // ends it once Ctrl is up.
    if (!keyStroke_ || !keyStroke_->open()) {
        keyStroke_.emplace(history_, sprite_.frameOnView());
    }
    eraseCursor();
    dispatchAndChange().cursorColumn = wrap16(column);
    dispatchAndChange().cursorRow = wrap16(row);
    paintCell(state_.cursorColumn, state_.cursorRow, state_.currentColour);
    redrawGrid();
    dispatchPoint();
}

void Editor::endKeyStrokeWithCtrl() {
    if (keyStroke_ && !keyboard().heldShiftKeys().ctrl) {
        keyStroke_.reset();
    }
}

}  // namespace morv::editor
