// The start-up order, the key bindings, the main loop and the endings.
#include <string>

#include "devices/error.h"
#include "editor/editor.h"

namespace morv::editor {

using devices::PrintEnd;

namespace {

// Key numbers of the bound keys.
namespace keynum {
constexpr std::int16_t f1 = 1, f2 = 2, f3 = 3, f10 = 10;
constexpr std::int16_t keypadUp = 11, keypadLeft = 12, keypadRight = 13, keypadDown = 14;
// Program-defined keys: the separate cursor keys of an extended keyboard,
// so the arrows work on keyboards without a numeric keypad.
constexpr std::int16_t arrowUp = 15, arrowLeft = 16, arrowRight = 17, arrowDown = 18;
// Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo.
constexpr std::int16_t undo = 19, redo = 20, shiftRedo = 21;
}  // namespace keynum

// The keys the editor screen adds to the seed program's: the arrows in every
// shift state, so Ctrl with an arrow moves too; undo and redo with exactly
// their shift keys.
struct EditorKey {
    std::int16_t number;
    devices::KeyTrap::DefinedKey key;
};
const EditorKey editorKeys[] = {
    {keynum::arrowUp, {.scanCode = platform::scan::up, .extended = true}},
    {keynum::arrowLeft, {.scanCode = platform::scan::left, .extended = true}},
    {keynum::arrowRight, {.scanCode = platform::scan::right, .extended = true}},
    {keynum::arrowDown, {.scanCode = platform::scan::down, .extended = true}},
    {keynum::undo, {.scanCode = platform::scan::z, .shift = devices::KeyTrap::ShiftState{.ctrl = true}}},
    {keynum::redo, {.scanCode = platform::scan::y, .shift = devices::KeyTrap::ShiftState{.ctrl = true}}},
    {keynum::shiftRedo,
     {.scanCode = platform::scan::z, .shift = devices::KeyTrap::ShiftState{.shift = true, .ctrl = true}}},
};

}  // namespace

void Editor::startAndEdit() {
    machine_.setCloseHandler([this] { onCloseRequested(); });
    showInstructions();

    dispatchAndChange().cursorColumn = 0;
    dispatchAndChange().cursorRow = 0;
    dispatchAndChange().currentColour = 1;
    dispatchAndChange().gridLeft = layout::gridLeft;
    dispatchAndChange().gridTop = layout::gridTop;

    if (opened_ != nullptr) {
        takeOpenedSprite();
        drawEditorScreen();
        paintOpenedSprite();
    } else {
        askSpriteSize();
        drawEditorScreen();
    }
    // The editor screen exists: from now on closing the window asks the quit
    // question, which runs once F10 is bound.
    editorRunning_ = true;
    redrawGrid();

    dispatchPoint();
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
    // The key-binding table, bound in the order of its rows: the seed
    // program's eight keys, then those the editor screen adds.
    struct Binding {
        std::int16_t key;
        void (Editor::*handler)();
    };
    static constexpr Binding bindings[] = {
        {keynum::keypadUp, &Editor::moveCursorUp},
        {keynum::keypadDown, &Editor::moveCursorDown},
        {keynum::keypadRight, &Editor::moveCursorRight},
        {keynum::keypadLeft, &Editor::moveCursorLeft},
        {keynum::f1, &Editor::nextColour},
        {keynum::f2, &Editor::previousColour},
        {keynum::f3, &Editor::saveSprite},
        {keynum::f10, &Editor::confirmQuit},
        {keynum::arrowUp, &Editor::moveCursorUp},
        {keynum::arrowLeft, &Editor::moveCursorLeft},
        {keynum::arrowRight, &Editor::moveCursorRight},
        {keynum::arrowDown, &Editor::moveCursorDown},
        {keynum::undo, &Editor::undoStroke},
        {keynum::redo, &Editor::redoStroke},
        {keynum::shiftRedo, &Editor::redoStroke},
    };
    dispatchPoint();
    defineEditorKeys(true);
    keyTrap().enableAllKeys();
    for (const Binding& b : bindings) {
        keyTrap().bind(b.key, [this, handler = b.handler] { (this->*handler)(); });
    }
    dispatchPoint();
}

void Editor::defineEditorKeys(bool live) {
    // Defined only while the editor screen is up: on the dialog page the
    // keys are ordinary ones again, so the line editor of a question gets
    // the separate arrows as its own editing keys and nothing moves the
    // grid cursor behind the dialog.
    editorPageShown_ = live;
    devices::KeyTrap& trap = machine_.keyTrap();
    for (const EditorKey& k : editorKeys) {
        if (live) {
            trap.defineKey(k.number, k.key);
        } else {
            trap.undefineKey(k.number);
        }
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
        const std::string key = keyboard().readKey();
        dispatchPoint();
        if (key == " ") {
            paintCursorCell();
        }
    }
}

void Editor::onCloseRequested() {
    if (!editorRunning_ || ending_) {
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
    // clears it when it begins.
    devices::KeyTrap& trap = machine_.keyTrap();
    if (ending_ || trap.state(keynum::f10) != devices::KeyTrap::State::on || trap.pending(keynum::f10)) {
        return;
    }
    trap.press(keynum::f10);
}

void Editor::endProgram(devices::EndReason reason) {
    ending_ = true;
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
    ending_ = true;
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
    ending_ = true;
    machine_.keyTrap().setDispatchBlocked(true);
    devices::Screen& s = machine_.screen();
    s.printText("", PrintEnd::lineEnd);
    s.printText("Hit any key to return to system", PrintEnd::lineEnd);
    machine_.keyboard().clearQueue();
    machine_.keyboard().waitForKey(0);
    endProgram(devices::EndReason::breakKey);
}

}  // namespace morv::editor
