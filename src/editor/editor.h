// The sprite editor: its routines, key handlers and the state they share.
//
// Every device call the editor makes goes through one of the accessors
// below, which first passes a dispatch point, so a trapped key's handler can
// run before every step of every routine. The few steps that are not device
// calls (state changes, routine entries and returns, loop passes) call
// dispatchPoint() explicitly.
#pragma once

#include <string>

#include "devices/error.h"
#include "devices/keyboard.h"
#include "devices/key_trap.h"
#include "devices/machine.h"
#include "devices/mouse.h"
#include "devices/screen.h"
#include "editor/editor_state.h"
#include "spritefile/file_system.h"

namespace morv::editor {

class Editor {
public:
    Editor(devices::Machine& machine, spritefile::FileSystem& files) : machine_(machine), files_(files) {}

    // The start-up order and the main loop; leaves only by an exception
    // (devices::ProgramError to the error trap, or an ending).
    [[noreturn]] void startAndEdit();

    // The error trap's target, and the other endings the program frame runs.
    [[noreturn]] void showFatalError();
    [[noreturn]] void reportUnhandledError(const devices::ProgramError& error);
    [[noreturn]] void finishBreak();

    const EditorState& state() const { return state_; }

private:
    // Device access, each a dispatch point.
    devices::Screen& screen();
    devices::Keyboard& keyboard();
    devices::KeyTrap& keyTrap();
    devices::MouseGateway& mouse();
    EditorState& change();
    void dispatchPoint();
    // The top-left pixel of the cursor's cell, read at the moment of the call.
    int cursorCellX() const { return layout::cellPitch * state_.cursorColumn + state_.gridLeft; }
    int cursorCellY() const { return layout::cellPitch * state_.cursorRow + state_.gridTop; }

    // Program flow.
    [[noreturn]] void editorMainLoop();
    void bindKeys();
    void defineEditorKeys(bool live);
    // The dialogs' page 1 and the way back to the editor's page 0.
    void showDialogPage();
    void showEditorPage();
    [[noreturn]] void endProgram(devices::EndReason reason);
    void onCloseRequested();
    void offerCloseAsF10();

    // Instruction screen.
    void showInstructions();
    void cycleTextColour();

    // Size prompt and editor screen.
    void askSpriteSize();
    void drawEditorScreen();
    void drawSwatch();

    // Grid, cursor and keyboard editing.
    void redrawGrid();
    void eraseCursor();
    void paintCursorCell();
    void moveCursorUp();
    void moveCursorDown();
    void moveCursorRight();
    void moveCursorLeft();
    void moveCursorBy(int columns, int rows);
    void nextColour();
    void previousColour();

    // Mouse painting.
    void pollMouse();

    // The questions of the dialogs.
    void askOnPageOne(std::string_view question);
    std::string askForText(std::string_view prompt);
    bool answerMeansNo() const;

    // Saving.
    void saveSprite();
    void awaitKeyDispatching();

    // Quit.
    void confirmQuit();
    [[noreturn]] void sayGoodbye();

    devices::Machine& machine_;
    spritefile::FileSystem& files_;
    EditorState state_;
    bool editorRunning_ = false;  // the editor screen has been drawn
    bool ending_ = false;
    // The window was closed and the quit question has not yet begun.
    bool closeWanted_ = false;
    // The answer of the save and quit questions: one value that both dialogs
    // store into and test afterwards.
    std::string answer_;
    std::string fileName_;
    // The colour cycle of the instruction screen.
    std::int32_t cycleAttribute_ = 0;
    std::int32_t cycleLevel_ = 0;
};

}  // namespace morv::editor
