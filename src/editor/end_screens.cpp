// The quit question with its farewell screen, and the fatal-error screen.
#include "editor/editor.h"

namespace morv::editor {

using devices::PrintEnd;

namespace {

constexpr int endScreenMode = 13;

}  // namespace

void Editor::confirmQuit() {
    closeWanted_ = false;  // this is the question a closed window asks
    askIntoAnswer("ARE YOU SURE YOU WANT TO QUIT (Y,N)");
    if (answerMeansNo()) {
        showEditorPage();
        dispatchPoint();
        return;
    }
    sayGoodbye();
}

void Editor::sayGoodbye() {
    // From here on, closing the window ends the program at once, and no
    // handler runs: a key pressed during the farewell only ends its wait. A
    // handler of the editor screen run over the farewell's smaller screen
    // would end the confirmed quit in the fatal-error screen instead.
    enterPhase(RunPhase::ending);
    machine_.keyTrap().setDispatchBlocked(true);
    screen().setScreenMode(endScreenMode);
    screen().clearScreen();
    screen().setTextColour(1);
    screen().moveTextCursor(10, 10);
    screen().printText("good bye!!!", PrintEnd::lineEnd);
    keyboard().waitForKey(1);
    dispatchPoint();
    endProgram(devices::EndReason::quitConfirmed);
}

void Editor::showFatalError() {
    // No handler runs while the fatal-error screen is up: the block comes
    // before the first dispatch point, so the trap is reached directly.
    enterPhase(RunPhase::ending);
    machine_.keyTrap().setDispatchBlocked(true);
    screen().setScreenMode(endScreenMode);
    screen().setTextColour(1);
    screen().beep();
    screen().moveTextCursor(10, 10);
    screen().printText("GAME OVER. (sorry,fatal error!!)", PrintEnd::lineEnd);
    keyboard().waitForKey(1);
    endProgram(devices::EndReason::fatalError);
}

}  // namespace morv::editor
