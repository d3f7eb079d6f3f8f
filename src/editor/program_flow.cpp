// The start-up order, the key bindings, the main loop and the endings.
#include <string>

#include "devices/error.h"
#include "editor/command_table.h"
#include "editor/editor.h"

namespace morv::editor {

using devices::PrintEnd;

void Editor::startAndEdit() {
    // Before the first step, which has no dispatch point ahead of it.
    machine_.setCloseHandler([this] { onCloseRequested(); });
    showInstructions();

    dispatchAndChange().cursorColumn = 0;
    dispatchAndChange().cursorRow = 0;
    dispatchAndChange().currentColour = 1;
    dispatchAndChange().gridLeft = layout::gridLeft;
    dispatchAndChange().gridTop = layout::gridTop;

    if (!opened_.empty()) {
        takeOpenedSprite();
        drawEditorScreen();
        paintOpenedSprite();
    } else {
        askSpriteSize();
        drawEditorScreen();
    }
    // The editor screen exists: from now on closing the window asks the quit
    // question, which runs once F10 is bound.
    enterPhase(RunPhase::settingUp);
    redrawGrid();

    dispatchPoint();
    // The gateway is built over the machine itself, not over one of its
    // devices; the dispatch point above is its step's.
    devices::buildMouseGateway(state_.mouseGateway, machine_);
    const std::int16_t resetResult = devices::mouseReset(mouse());
    dispatchAndChange().mouseResetResult = resetResult;
    dispatchPoint();
    if (state_.mouseResetResult != -1) {
        screen().printText("Mouse not found", PrintEnd::lineEnd);
        endProgram(devices::EndReason::noMouse);
    }
    devices::mouseShowPointer(mouse());
    const EditorState& s = state_;
    devices::mouseSetLimits(mouse(), s.gridLeft, s.gridTop, wrap16(layout::cellPitch * s.spriteWidth + s.gridLeft - 4),
                            wrap16(layout::cellPitch * s.spriteHeight + s.gridTop - 4));

    // Key trapping starts only now that the editor is complete, so the size
    // prompt takes every key as typed text and no handler can meet a capture
    // buffer or a mouse gateway that does not exist yet.
    bindKeys();
    editorMainLoop();
}

void Editor::bindKeys() {
    // Bound in the order of the command table's rows: the original keys,
    // then those the editor screen adds.
    dispatchPoint();
    defineEditorKeys(true);
    keyTrap().enableAllKeys();
    for (const Command& c : commandTable()) {
        if (c.keyNumber != 0) {
            keyTrap().bind(c.keyNumber, [this, handler = c.handler] { (this->*handler)(); });
        }
    }
    dispatchPoint();
}

void Editor::defineEditorKeys(bool live) {
    // Defined only while the editor screen is up: on the dialog page the
    // keys are ordinary ones again, so the line editor of a question gets
    // the separate arrows as its own editing keys and nothing moves the
    // grid cursor behind the dialog. The trap is reached directly: a page
    // switch and its keys are one step, and a handler run between two of the
    // definitions would meet half of them.
    enterPhase(live ? RunPhase::editorPage : RunPhase::dialogPage);
    showLineMark();
    showBackdrop();
    devices::KeyTrap& trap = machine_.keyTrap();
    for (const Command& c : commandTable()) {
        if (c.keyNumber == 0 || c.liveOn != LiveOn::editorPage) {
            continue;
        }
        if (live) {
            trap.defineKey(c.keyNumber, c.key);
        } else {
            trap.undefineKey(c.keyNumber);
        }
    }
}

void Editor::enterPhase(RunPhase phase) {
    // An ending is never left: what runs after it only finishes it.
    if (phase_ != RunPhase::ending) {
        phase_ = phase;
    }
}

void Editor::showDialogPage() {
    defineEditorKeys(false);
    screen().setScreenMode(layout::editorMode, 1, 1);
}

void Editor::showEditorPage() {
    screen().setScreenMode(layout::editorMode, 0, 0);
    defineEditorKeys(true);
}

void Editor::editorMainLoop() {
    for (;;) {
        pollMouse();
        endKeyStrokeWithCtrl();
        const std::string key = keyboard().readKey();
        dispatchPoint();
        if (key == " ") {
            paintCursorCell();
        }
    }
}

void Editor::onCloseRequested() {
    if (phase_ == RunPhase::starting || phase_ == RunPhase::ending) {
        endProgram(devices::EndReason::windowClosed);
    }
    // While the editor runs, closing the window asks the quit question, as
    // F10 would. The request is only noted here: a press made now could be
    // dropped by a grid redraw turning the keys off right after this poll.
    closeWanted_ = true;
}

void Editor::offerCloseAsF10() {
    // At a dispatch point the request becomes a press of F10, collected at
    // once; while trapping is off (a grid redraw) or F10's own handler runs,
    // the request waits for a later dispatch point. The quit question
    // clears it when it begins. This runs inside dispatchPoint(), so the
    // trap is reached directly rather than through an accessor.
    devices::KeyTrap& trap = machine_.keyTrap();
    if (phase_ == RunPhase::ending || trap.state(keynum::f10) != devices::KeyTrap::State::on ||
        trap.pending(keynum::f10)) {
        return;
    }
    trap.press(keynum::f10);
}

// The endings reach the machine directly: dispatch is blocked first, and no
// handler may run between their steps any more.

void Editor::endProgram(devices::EndReason reason) {
    enterPhase(RunPhase::ending);
    // The polls below deliver events; a close request among them must not
    // start this ending again, so the request has nothing left to do.
    machine_.setCloseHandler({});
    devices::KeyTrap& trap = machine_.keyTrap();
    trap.setDispatchBlocked(true);
    trap.disableAllKeys();
    machine_.presentIfChanged();  // the last words, "Mouse not found" among them, are shown
    machine_.screen().restoreStartupMode();
    machine_.presentIfChanged();
    throw devices::EndSignal{reason};
}

void Editor::reportUnhandledError(const devices::ProgramError& error) {
    // No question can be asked any more: closing the window ends at once.
    enterPhase(RunPhase::ending);
    machine_.keyTrap().setDispatchBlocked(true);
    devices::Screen& s = machine_.screen();
    if (s.mode() != 0) {
        if (s.cursorColumn() != 1) {
            s.printText("", PrintEnd::lineEnd);
        }
        s.printText(std::string(error.what()) + " in the editor, error " + std::to_string(error.number()),
                    PrintEnd::lineEnd);
        s.printText("", PrintEnd::lineEnd);
        s.printText("Hit any key to return to system", PrintEnd::lineEnd);
    }
    machine_.keyboard().clearQueue();
    machine_.keyboard().waitForKey(0);
    endProgram(devices::EndReason::unhandledError);
}

void Editor::finishBreak() {
    enterPhase(RunPhase::ending);
    machine_.keyTrap().setDispatchBlocked(true);
    devices::Screen& s = machine_.screen();
    s.printText("", PrintEnd::lineEnd);
    s.printText("Hit any key to return to system", PrintEnd::lineEnd);
    machine_.keyboard().clearQueue();
    machine_.keyboard().waitForKey(0);
    endProgram(devices::EndReason::breakKey);
}

}  // namespace morv::editor
