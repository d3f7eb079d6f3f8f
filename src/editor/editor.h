// The sprite editor: its routines, key handlers and the state they share.
//
// Every device call the editor makes goes through one of the accessors
// below, which first passes a dispatch point, so a trapped key's handler can
// run before every step of every routine. The few steps that are not device
// calls (state changes, routine entries and returns, loop passes) call
// dispatchPoint() explicitly.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/error.h"
#include "devices/key_trap.h"
#include "devices/keyboard.h"
#include "devices/machine.h"
#include "devices/mouse.h"
#include "devices/screen.h"
#include "editor/command_table.h"
#include "editor/editor_state.h"
#include "editor/sprite.h"
#include "editor/sprite_edits.h"
#include "editor/stroke_history.h"
#include "spritefile/file_system.h"
#include "spritefile/sprite_pixels.h"

namespace morv::editor {

class Editor {
public:
    // `opened`, when not empty, holds the frames of the sprite to continue in
    // place of the size prompt, all of one size; they must outlive the editor.
    Editor(devices::Machine& machine, spritefile::FileSystem& files,
           std::span<const spritefile::SpritePixels> opened = {})
        : machine_(machine), files_(files), opened_(opened) {}

    // The start-up order and the main loop; leaves only by an exception
    // (devices::ProgramError to the error trap, or an ending).
    [[noreturn]] void startAndEdit();

    // The error trap's target, and the other endings the program frame runs.
    [[noreturn]] void showFatalError();
    [[noreturn]] void reportUnhandledError(const devices::ProgramError& error);
    [[noreturn]] void finishBreak();

    const EditorState& state() const { return state_; }
    // The sprite as the editing commands left it; the preview shows it.
    const Sprite& sprite() const { return sprite_; }

    // The command table: its rows name the handlers below.
    friend std::span<const Command> commandTable();

private:
    // Where the run stands. Closing the window ends the program at once
    // while it is starting or ending, and asks the quit question between.
    enum class RunPhase {
        starting,    // the instruction screen, the size prompt, the editor screen being drawn
        settingUp,   // the editor screen is drawn; the mouse and the keys are being set up
        editorPage,  // editing: the editor's page shows and its own keys are live
        dialogPage,  // a question, a file name or a message on the dialog page
        ending,      // the farewell, a fatal error, or the end itself
    };

    // Device access, each a dispatch point.
    devices::Screen& screen();
    devices::Keyboard& keyboard();
    devices::KeyTrap& keyTrap();
    devices::MouseGateway& mouse();
    // A dispatch point, then the shared state for one change of it:
    // dispatchAndChange().cursorRow = 0.
    EditorState& dispatchAndChange();
    void dispatchPoint();
    // The top-left pixel of the cursor's cell, read at the moment of the call.
    int cursorCellX() const { return layout::cellPitch * state_.cursorColumn + state_.gridLeft; }
    int cursorCellY() const { return layout::cellPitch * state_.cursorRow + state_.gridTop; }

    // Program flow.
    [[noreturn]] void editorMainLoop();
    void bindKeys();
    void defineEditorKeys(bool live);
    void enterPhase(RunPhase phase);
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
    void createCaptureBuffer();
    // An opened sprite in place of the size prompt, and its cells painted.
    void takeOpenedSprite();
    void paintOpenedSprite();
    void drawEditorScreen();
    void drawSwatch();

    // Grid, cursor and keyboard editing.
    void redrawGrid();
    // What redrawGrid draws around the cursor's cell alone: the grid lines
    // there and the cursor's outline over them.
    void redrawCursorCell();
    void eraseCursor();
    void paintCursorCell();
    // The painting steps of one cell: its preview pixel, then its box on the
    // grid. The arguments are read at each step, after that step's dispatch
    // point, so a handler run there that moves the cursor or changes the
    // colour is seen as the steps go on.
    void paintCell(const std::int16_t& column, const std::int16_t& row, const std::int16_t& colour);
    // The sprite's cell takes the colour, recorded in the open stroke.
    void changeCell(int column, int row, std::int16_t colour);
    // The cells `first` to `last` of one row take their colours in `wanted`
    // (the row's cells, from its first), as changeCell does for one.
    void changeCells(int row, int first, int last, const std::uint8_t* wanted);
    void moveCursorUp();
    void moveCursorDown();
    void moveCursorRight();
    void moveCursorLeft();
    void moveCursorBy(int columns, int rows);
    void nextColour();
    void previousColour();
    // The colour step the keyboard and the mouse share: the new colour, the
    // swatch and the label.
    void changeColourTo(std::int16_t colour);

    // Undo and redo, and the frames (frame_commands.cpp).
    void undoStroke();
    void redoStroke();
    void stepThroughHistory(bool undoing);
    void takeStep(const HistoryStep& step, bool undoing);
    void nextFrame();
    void previousFrame();
    void addFrameCopy();
    void removeFrameOnView();
    void takeOutFrame(int frame);
    // The frame comes on view, its cells drawn where they differ from the
    // frame shown before.
    void bringFrameToView(int frame);
    // "frame N of M" while there are several.
    void showFrameLabel();

    // Many cells at once: the frame on view becomes `after`, and the grid and
    // the preview show the cells that changed, a row at a time; then the
    // cursor. Whether any cell changed.
    bool applyFrame(const Sprite::Cells& after);
    // One row of that: its changed cells in the sprite and the preview, then
    // on the grid, with the grid lines around them. `wanted` is the row's
    // cells in `after`.
    bool drawRow(int row, const std::uint8_t* wanted);
    // The cells of one row of the sprite on view.
    const std::uint8_t* rowOfCells(int row) const;
    // The same for a stroke of the history done again (or, not `after`, undone).
    void applyStep(const HistoryStep& step, bool after);
    // One command's frame as one stroke; no stroke at all when no cell changes.
    void changeAsOneStroke(const Sprite::Cells& after);

    // The editing commands of the editor's page (editing_commands.cpp).
    void fillFromCursor();
    void replaceCursorColour();
    void mirrorLeftToRight();
    void mirrorTopToBottom();
    void shiftUp();
    void shiftDown();
    void shiftLeft();
    void shiftRight();
    void shiftBy(int columns, int rows);
    void pickCursorColour();
    void markOrDrawLine();
    void dropLineMark();
    // The line's first cell marked over the grid while the editor's page
    // shows; no mark otherwise.
    void showLineMark();
    void drawUp();
    void drawDown();
    void drawLeft();
    void drawRight();
    void drawCursorBy(int columns, int rows);
    // The stroke of the Ctrl+arrow presses ends when Ctrl is up.
    void endKeyStrokeWithCtrl();
    // F5: the preview as saved, over a checkerboard, over the colours' stripes.
    void cycleBackdrop();
    // The backdrop under the preview while the editor's page shows.
    void showBackdrop();

    // Mouse painting, and the right button's colour pick.
    void pollMouse();
    void pickColour(const devices::MouseState& pointer);

    // The questions of the dialogs. askIntoAnswer asks on the dialog page
    // and stores the reply in answer_, which answerMeansNo tests.
    void askIntoAnswer(std::string_view question);
    std::string askForText(std::string_view prompt);
    bool answerMeansNo() const;

    // Saving. waitForUntrappedKey reads keys until one that is not trapped
    // comes; trapped keys run their handlers meanwhile.
    void saveSprite();
    // What a save writes after the header: the frame on view as captured
    // from the preview, and the sprite's other frames.
    std::vector<std::uint8_t> savedData() const;
    // The frame on view alone, as a sprite of one frame saves.
    std::vector<std::uint8_t> frameOnViewData() const;
    void waitForUntrappedKey();

    // Quit.
    void confirmQuit();
    [[noreturn]] void sayGoodbye();

    static const Command commands[];

    devices::Machine& machine_;
    spritefile::FileSystem& files_;
    std::span<const spritefile::SpritePixels> opened_;
    // The state the editor's routines share (editor_state.h).
    EditorState state_;

    // What only the editor itself keeps, beside the shared state: the sprite,
    // the undo history, where the run stands, the dialogs' answers and the
    // instruction screen's colour cycle.
    Sprite sprite_;
    StrokeHistory history_;
    // The stroke of the left button, from its press to its release, and
    // that of the Ctrl+arrow presses, while Ctrl stays down.
    std::optional<StrokeScope> buttonStroke_;
    std::optional<StrokeScope> keyStroke_;
    // The first cell of a line, between the two presses of its key.
    std::optional<Cell> lineMark_;
    bool frameLabelShown_ = false;
    platform::BackdropPattern backdrop_ = platform::BackdropPattern::none;
    RunPhase phase_ = RunPhase::starting;
    // The window was closed and the quit question has not yet begun: a
    // request, not a phase, since it waits for F10 to be dispatchable.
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
