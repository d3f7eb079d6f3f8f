// Undo and redo, and the frames of an animation: stepping through them,
// adding a copy of the frame on view and taking it out. The editor screen
// shows one frame at a time; the others live in the sprite model only.
#include <string>

#include "editor/editor.h"

namespace morv::editor {

using devices::PrintEnd;

namespace {

// The data one BLOAD can load, and so the most frames' records a file holds.
constexpr std::size_t maxFileData = 65535;
// Where "frame N of M" stands: the end of text row 1, which the editor
// screen leaves empty.
constexpr int frameLabelColumn = 66;
constexpr std::size_t frameLabelWidth = 14;  // "frame 27 of 27"

}  // namespace

void Editor::undoStroke() { stepThroughHistory(true); }
void Editor::redoStroke() { stepThroughHistory(false); }

void Editor::stepThroughHistory(bool undoing) {
    dispatchPoint();
    // A copy: a handler nested in the drawing may start a stroke of its own.
    const std::optional<HistoryStep> step = undoing ? history_.undo() : history_.redo();
    if (!step) {
        screen().beep();
        dispatchPoint();
        return;
    }
    takeStep(*step, undoing);
    dispatchPoint();
}

void Editor::takeStep(const HistoryStep& step, bool undoing) {
    using Kind = HistoryStep::Kind;
    switch (step.kind) {
    case Kind::cells:
        // A stroke is undone where it was painted.
        if (step.frame != sprite_.frameOnView() && step.frame < sprite_.frameCount()) {
            bringFrameToView(step.frame);
        }
        applyStep(step, !undoing);
        break;
    case Kind::frameAdded:
    case Kind::frameRemoved:
        if ((step.kind == Kind::frameAdded) == undoing) {
            takeOutFrame(step.frame);
        } else {
            sprite_.insertFrame(step.frame, step.frameCells);
            bringFrameToView(step.frame);
        }
        showFrameLabel();
        break;
    }
}

void Editor::nextFrame() {
    dispatchPoint();
    if (sprite_.frameOnView() + 1 < sprite_.frameCount()) {
        bringFrameToView(sprite_.frameOnView() + 1);
    }
    dispatchPoint();
}

void Editor::previousFrame() {
    dispatchPoint();
    if (sprite_.frameOnView() > 0) {
        bringFrameToView(sprite_.frameOnView() - 1);
    }
    dispatchPoint();
}

void Editor::addFrameCopy() {
    dispatchPoint();
    const std::size_t recordSize = spritefile::imageRecordSize(sprite_.width(), sprite_.height());
    if (static_cast<std::size_t>(sprite_.frameCount() + 1) * recordSize > maxFileData) {
        screen().beep();  // one more would not load with one BLOAD
        dispatchPoint();
        return;
    }
    const int frame = sprite_.frameOnView() + 1;
    Sprite::Cells copy(sprite_.cells().begin(), sprite_.cells().end());
    history_.frameAdded(frame, copy);
    sprite_.insertFrame(frame, std::move(copy));
    // The copy looks as the frame on view does: nothing to draw.
    sprite_.bringToView(frame);
    showFrameLabel();
    dispatchPoint();
}

void Editor::removeFrameOnView() {
    dispatchPoint();
    if (sprite_.frameCount() == 1) {
        screen().beep();  // the last frame stays
        dispatchPoint();
        return;
    }
    const int frame = sprite_.frameOnView();
    history_.frameRemoved(frame, Sprite::Cells(sprite_.cells().begin(), sprite_.cells().end()));
    takeOutFrame(frame);
    showFrameLabel();
    dispatchPoint();
}

void Editor::takeOutFrame(int frame) {
    if (frame == sprite_.frameOnView()) {
        bringFrameToView(frame > 0 ? frame - 1 : frame + 1);
    }
    sprite_.removeFrame(frame);
}

void Editor::bringFrameToView(int frame) {
    dispatchPoint();
    // A stroke belongs to one frame: one open now ends here.
    buttonStroke_.reset();
    keyStroke_.reset();
    history_.endStroke();
    const Sprite::Cells own = sprite_.bringToView(frame);
    applyFrame(own);
    showFrameLabel();
}

void Editor::showFrameLabel() {
    // While there is one frame the place stays as the editor screen always
    // had it; a label left from more frames is blanked.
    std::string label;
    if (sprite_.frameCount() > 1) {
        label = "frame " + std::to_string(sprite_.frameOnView() + 1) + " of " + std::to_string(sprite_.frameCount());
    } else if (!frameLabelShown_) {
        return;
    }
    frameLabelShown_ = sprite_.frameCount() > 1;
    label.resize(frameLabelWidth, ' ');
    screen().moveTextCursor(1, frameLabelColumn);
    screen().printText(label, PrintEnd::noEnd);
}

}  // namespace morv::editor
