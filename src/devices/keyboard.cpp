#include "devices/keyboard.h"

#include <chrono>
#include <optional>

#include "devices/error.h"
#include "devices/key_translation.h"
#include "devices/line_editor.h"

namespace morv::devices {

namespace {

std::string keyString(const QueuedKey& key) {
    if (key.code != 0)
        return std::string(1, static_cast<char>(key.code));
    return std::string{'\0', static_cast<char>(key.scanCode)};
}

// The timer ticks 18.2 times a second.
std::int64_t ticksToMs(std::int64_t ticks) { return (ticks * 5000 + 90) / 91; }

}  // namespace

Keyboard::Keyboard(InputPump& input, Screen& screen) : input_(input), screen_(screen) {}

void Keyboard::enqueue(const platform::KeyEvent& keyDown) {
    const std::optional<QueuedKey> key = translateKeyDown(keyDown);
    if (!key)
        return;
    if (queue_.size() >= queueCapacity) {
        screen_.beep();
        return;
    }
    queue_.push_back(*key);
}

void Keyboard::dropBreaks() {
    while (!queue_.empty() && queue_.front().ctrlBreak) queue_.pop_front();
}

std::string Keyboard::readKey() {
    dropBreaks();
    if (queue_.empty()) {
        input_.idle();
        dropBreaks();
        if (queue_.empty())
            return {};
    }
    const QueuedKey key = queue_.front();
    queue_.pop_front();
    return keyString(key);
}

std::int64_t Keyboard::waitTicks(std::int32_t seconds) {
    if (seconds < 1 || seconds > 131071)
        return -1;
    const std::int64_t fifths = seconds / 5;
    const std::int64_t q = fifths + (seconds % 5 >= 3 ? 1 : 0);
    return 18 * static_cast<std::int64_t>(seconds) + q;
}

// Ends on a key-down of any key, queued, trapped or a modifier alone; keys
// that were queued before the wait began do not count. Presses the host holds
// but has not handed over yet happened before the wait too: they are taken in
// first, so that they count as queued and not as the end of the wait.
void Keyboard::waitForKey(std::int32_t seconds) {
    input_.pollInput();
    const std::uint64_t downsBefore = input_.keyDownCount();
    const std::int64_t ticks = waitTicks(seconds);
    if (ticks < 0) {
        while (input_.keyDownCount() == downsBefore) input_.waitForInput(platform::Host::noLimit);
        return;
    }
    const std::int64_t deadline = input_.nowMs() + ticksToMs(ticks);
    while (input_.keyDownCount() == downsBefore) {
        const std::int64_t remaining = deadline - input_.nowMs();
        if (remaining <= 0)
            return;
        input_.waitForInput(std::chrono::milliseconds(remaining));
    }
}

QueuedKey Keyboard::nextKey() {
    while (queue_.empty()) input_.waitForInput(platform::Host::noLimit);
    const QueuedKey key = queue_.front();
    queue_.pop_front();
    return key;
}

namespace {

// The caret stands at the editing position while a line is being read, and
// goes when the reading ends, however it ends.
class CaretWhileEditing {
public:
    explicit CaretWhileEditing(Screen& screen) : screen_(screen) {}
    ~CaretWhileEditing() { screen_.hideCaret(); }
    CaretWhileEditing(const CaretWhileEditing&) = delete;
    CaretWhileEditing& operator=(const CaretWhileEditing&) = delete;
    void follow(const LineEditor& editor) {
        screen_.showCaret(screen_.cursorRow(), screen_.cursorColumn(), editor.insertMode());
    }

private:
    Screen& screen_;
};

}  // namespace

std::string Keyboard::editLine() {
    LineEditor editor(screen_);
    CaretWhileEditing caret(screen_);
    for (;;) {
        caret.follow(editor);
        switch (editor.press(nextKey())) {
        case LineEditor::Outcome::editing: break;
        case LineEditor::Outcome::entered: editor.moveBelow(); return editor.text();
        case LineEditor::Outcome::breakRequested:
            queue_.clear();
            screen_.printText("*Break*", PrintEnd::noEnd);
            throw BreakRequested{};
        }
    }
}

std::vector<FieldValue> Keyboard::inputFields(std::string_view prompt, std::span<const FieldType> fieldTypes) {
    for (;;) {
        screen_.printText(prompt, PrintEnd::noEnd);
        const std::string line = editLine();
        Conversion conversion = convertFields(line, fieldTypes);
        if (conversion.outcome == Conversion::Outcome::converted)
            return std::move(conversion.values);
        screen_.printText("", PrintEnd::lineEnd);
        if (conversion.outcome == Conversion::Outcome::error) {
            screen_.printText(errorMessage(conversion.errorNumber), PrintEnd::lineEnd);
        }
        screen_.printText("Redo from start", PrintEnd::lineEnd);
    }
}

}  // namespace morv::devices
