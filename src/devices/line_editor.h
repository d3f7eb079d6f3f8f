// The editing of one answer line: keys from the ordinary key queue change a
// buffer of up to 255 characters with a cursor index, in overwrite mode (at
// the start of every line) or insert mode, and the line is echoed on the
// screen from where the editing started.
#pragma once

#include <cstddef>
#include <string>

#include "devices/line_echo.h"
#include "devices/queued_key.h"
#include "devices/screen.h"

namespace morv::devices {

class LineEditor {
public:
    static constexpr std::size_t maxLength = 255;

    enum class Outcome { editing, entered, breakRequested };

    // The line starts empty at the text cursor of the active page.
    explicit LineEditor(Screen& screen);

    // One key: edits the line and shows it, sounds the bell for a key that
    // cannot be used, or tells that the line is ended or broken off.
    Outcome press(const QueuedKey& key);

    // After Enter: the text cursor to column 1 of the row below the line.
    void moveBelow() { echo_.moveBelow(); }

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    bool insertMode() const { return insert_; }

private:
    enum class Action {
        type,
        enter,
        backspace,
        deleteAtCursor,
        left,
        right,
        wordLeft,
        wordRight,
        home,
        end,
        deleteToEnd,
        erase,
        toggleInsert,
        tab,
        breakOff,
        nothing,
        ctrlEnter,
        bell,
    };

    static Action actionOf(const QueuedKey& key);
    bool type(char c);
    void apply(Action action, char typed);

    Screen& screen_;
    LineEcho echo_;
    std::string text_;
    std::size_t cursor_ = 0;
    bool insert_ = false;
};

}  // namespace morv::devices
