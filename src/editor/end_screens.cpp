// The quit question with its farewell screen, and the fatal-error screen.
#include <array>
#include <variant>

#include "editor/editor.h"

namespace morv::editor {

using devices::PrintEnd;

namespace {

// An answer that begins with n or N (after the prompt has trimmed it) means
// no: "n", "no", "No", "nope".
bool meansNo(const std::string& answer) { return !answer.empty() && (answer[0] == 'n' || answer[0] == 'N'); }

constexpr int endScreenMode = 13;

}  // namespace

void Editor::confirmQuit() {
    dispatchPoint();
    screen().setScreenMode(layout::editorMode, 1, 1);
    screen().clearScreen();
    screen().moveTextCursor(10, 10);
    static constexpr std::array<devices::FieldType, 1> kText{devices::FieldType::string};
    // Stored before the next dispatch point, where a save opened during the
    // question runs and leaves its own answer to be tested here.
    answer_ = std::get<std::string>(keyboard().inputFields("ARE YOU SURE YOU WANT TO QUIT (Y,N)", kText)[0]);
    dispatchPoint();
    if (meansNo(answer_)) {
        screen().setScreenMode(layout::editorMode, 0, 0);
        dispatchPoint();
        return;
    }
    sayGoodbye();
}

void Editor::sayGoodbye() {
    // From here on, closing the window ends the program at once.
    ending_ = true;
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
    // No handler runs while the fatal-error screen is up.
    ending_ = true;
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
