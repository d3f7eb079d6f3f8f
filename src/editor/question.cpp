// The yes-or-no question of the save and quit dialogs, asked on page 1 so the
// editor's page stays as it is.
#include <array>
#include <variant>

#include "editor/editor.h"

namespace morv::editor {

namespace {

constexpr std::array<devices::FieldType, 1> oneString{devices::FieldType::string};

}  // namespace

void Editor::askIntoAnswer(std::string_view question) {
    dispatchPoint();
    showDialogPage();
    screen().clearScreen();
    screen().moveTextCursor(10, 10);
    // Stored before the next dispatch point: a dialog opened by a key pressed
    // during the question runs there and leaves its own answer to be tested.
    answer_ = std::get<std::string>(keyboard().inputFields(question, oneString)[0]);
    dispatchPoint();
}

std::string Editor::askForText(std::string_view prompt) {
    return std::get<std::string>(keyboard().inputFields(prompt, oneString)[0]);
}

bool Editor::answerMeansNo() const {
    // "n", "N", and any answer that begins with them once the prompt has
    // trimmed it: "no", "No", "nope".
    return !answer_.empty() && (answer_[0] == 'n' || answer_[0] == 'N');
}

}  // namespace morv::editor
