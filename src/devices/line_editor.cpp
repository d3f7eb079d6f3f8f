/*
 * Turns keys into edits of one line, held as a text buffer and a cursor index. A key is first
 * mapped to an action; enter and break are only reported to the caller, the bell sounds at once,
 * and the remaining actions go on to change the buffer, cursor or insert mode. The echo is redrawn
 * afterwards only if text or cursor changed. The cursor stays between 0 and the text length, which
 * the inserting and erasing steps rely on.
 */
#include "devices/line_editor.h"

#include "devices/extended_keys.h"

namespace morv::devices {

namespace {

bool isWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

// The echo takes the screen's cursor position here as the line's start, so a prompt must be
// printed before construction.
LineEditor::LineEditor(Screen& screen) : screen_(screen), echo_(screen) {}

LineEditor::Action LineEditor::actionOf(const QueuedKey& key) {
    if (key.ctrlBreak)
        return Action::breakOff;
    // A nonzero character code decides alone; the scan code counts only when the code is 0.
    if (key.code != 0) {
        switch (key.code) {
        case 13: return Action::enter;
        case 8: return Action::backspace;
        case 29: return Action::left;        // Ctrl+]
        case 28: return Action::right;       // Ctrl+backslash
        case 2: return Action::wordLeft;     // Ctrl+B
        case 6: return Action::wordRight;    // Ctrl+F
        case 11: return Action::home;        // Ctrl+K
        case 14: return Action::end;         // Ctrl+N
        case 5: return Action::deleteToEnd;  // Ctrl+E
        case 27:
        case 21: return Action::erase;         // Esc, Ctrl+U
        case 18: return Action::toggleInsert;  // Ctrl+R
        case 9: return Action::tab;
        case 3: return Action::breakOff;  // Ctrl+C
        case 10: return Action::ctrlEnter;
        case 20: return Action::nothing;  // Ctrl+T
        case 7:
        case 12: return Action::bell;  // Ctrl+G, Ctrl+L
        // Control codes not listed above are put into the text as they are.
        default: return Action::type;
        }
    }
    switch (key.scanCode) {
    case extended::del: return Action::deleteAtCursor;
    case extended::left: return Action::left;
    case extended::right: return Action::right;
    case extended::ctrlLeft: return Action::wordLeft;
    case extended::ctrlRight: return Action::wordRight;
    case extended::home: return Action::home;
    case extended::end: return Action::end;
    case extended::ctrlEnd: return Action::deleteToEnd;
    case extended::insert: return Action::toggleInsert;
    default:
        // Function keys that key trapping let through type nothing; with Alt
        // they are Alt combinations like any other, which ring the bell.
        if (extended::isFunctionKey(key.scanCode) && !extended::isAltFunctionKey(key.scanCode)) {
            return Action::nothing;
        }
        return Action::bell;
    }
}

LineEditor::Outcome LineEditor::press(const QueuedKey& key) {
    const Action action = actionOf(key);
    if (action == Action::enter)
        return Outcome::entered;
    if (action == Action::breakOff)
        return Outcome::breakRequested;
    if (action == Action::bell) {
        screen_.beep();
        return Outcome::editing;
    }
    // Toggling insert mode, or moving left at index 0, leaves both values equal and so skips the
    // redraw.
    const std::string before = text_;
    const std::size_t cursorBefore = cursor_;
    apply(action, static_cast<char>(key.code));
    if (text_ != before || cursor_ != cursorBefore)
        echo_.show(text_, cursor_);
    return Outcome::editing;
}

// A character typed at the cursor; false (with the bell) when the line is full.
bool LineEditor::type(char c) {
    // Overwriting keeps the length, so it still works in a full line; only inserting or appending
    // can hit the limit.
    if (cursor_ < text_.size() && !insert_) {
        text_[cursor_++] = c;
        return true;
    }
    if (text_.size() >= maxLength) {
        screen_.beep();
        return false;
    }
    text_.insert(cursor_++, 1, c);
    return true;
}

void LineEditor::apply(Action action, char typed) {
    // These keys also end insert mode, which is all that Ctrl+Enter does; typing, tab, backspace
    // and delete keep it.
    switch (action) {
    case Action::left:
    case Action::right:
    case Action::wordLeft:
    case Action::wordRight:
    case Action::home:
    case Action::end:
    case Action::deleteToEnd:
    case Action::erase:
    case Action::ctrlEnter: insert_ = false; break;
    default: break;
    }

    switch (action) {
    case Action::type: type(typed); break;
    case Action::backspace:
        if (cursor_ > 0) {
            text_.erase(--cursor_, 1);
        } else if (!text_.empty()) {
            // At index 0 backspace removes the character under the cursor instead: "abc" becomes
            // "bc".
            text_.erase(0, 1);
        }
        break;
    case Action::deleteAtCursor:
        if (cursor_ < text_.size())
            text_.erase(cursor_, 1);
        break;
    case Action::left:
        if (cursor_ > 0)
            --cursor_;
        break;
    case Action::right:
        if (cursor_ < text_.size()) {
            ++cursor_;
        } else {
            // Moving right past the end lengthens the line by a space, or rings the bell at 255
            // characters.
            type(' ');
        }
        break;
    // From the end of "ab cd" the cursor goes to 3, then to 0.
    case Action::wordLeft:
        while (cursor_ > 0 && !isWordCharacter(text_[cursor_ - 1])) --cursor_;
        while (cursor_ > 0 && isWordCharacter(text_[cursor_ - 1])) --cursor_;
        break;
    case Action::wordRight:
        while (cursor_ < text_.size() && isWordCharacter(text_[cursor_])) ++cursor_;
        while (cursor_ < text_.size() && !isWordCharacter(text_[cursor_])) ++cursor_;
        break;
    case Action::home: cursor_ = 0; break;
    case Action::end: cursor_ = text_.size(); break;
    case Action::deleteToEnd: text_.erase(cursor_); break;
    case Action::erase:
        text_.clear();
        cursor_ = 0;
        break;
    case Action::toggleInsert: insert_ = !insert_; break;
    case Action::tab:
        // At least one space is typed: index 3 goes to 8, and 8 to 16. A full line must leave the
        // loop, since the cursor would stay at 255, never a multiple of 8.
        do {
            if (!type(' '))
                break;
        } while (cursor_ % 8 != 0);
        break;
    case Action::enter:
    case Action::breakOff:
    case Action::bell:
    case Action::nothing:
    case Action::ctrlEnter: break;
    }
}

}  // namespace morv::devices
