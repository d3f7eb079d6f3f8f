// Any key sequence typed into line editors on any screen mode, from any
// starting cell: the editor keeps its line within 255 characters and its
// cursor within the line, and every screen operation of its echo is one the
// screen accepts (an illegal one would throw and end the run).
//
// Input: byte 0 picks the mode, bytes 1 and 2 the starting row and column
// (the column may be one beyond the last, as a full-row prompt leaves it);
// then keys: 0 followed by a code is an extended key (code 0: Ctrl+Break),
// any other byte is that character.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "devices/line_editor.h"
#include "devices/screen.h"
#include "platform/host.h"
#include "support/quiet_host.h"

namespace {

using morv::testing::QuietHost;

using morv::devices::LineEditor;
using morv::devices::PrintEnd;
using morv::devices::QueuedKey;
using morv::devices::Screen;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void checkCursor(const Screen& screen) {
    const auto& g = screen.geometry();
    check(screen.cursorRow() >= 1 && screen.cursorRow() <= g.textRows, "text cursor row off the grid");
    check(screen.cursorColumn() >= 1 && screen.cursorColumn() <= g.textColumns + 1, "text cursor column off the grid");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    static constexpr int screenModes[] = {9, 12, 13};
    QuietHost host;
    Screen screen(host);
    screen.setScreenMode(screenModes[data[0] % 3]);
    const auto& g = screen.geometry();
    const int row = 1 + data[1] % g.textRows;
    const int column = 1 + data[2] % (g.textColumns + 1);
    if (column > g.textColumns) {
        screen.moveTextCursor(row, g.textColumns);
        screen.printText(">", PrintEnd::noEnd);
    } else {
        screen.moveTextCursor(row, column);
    }

    std::optional<LineEditor> editor;
    editor.emplace(screen);
    for (std::size_t i = 3; i < size; ++i) {
        QueuedKey key{data[i], 0};
        if (data[i] == 0) {
            if (++i == size)
                break;
            key = data[i] == 0 ? QueuedKey{0, 0, true} : QueuedKey{0, data[i]};
        }
        const LineEditor::Outcome outcome = editor->press(key);
        check(editor->text().size() <= LineEditor::maxLength, "line longer than 255 characters");
        check(editor->cursor() <= editor->text().size(), "cursor beyond the line");
        checkCursor(screen);
        if (outcome == LineEditor::Outcome::entered) {
            editor->moveBelow();
            check(screen.cursorColumn() == 1, "the line end did not reach column 1");
            editor.emplace(screen);
        } else if (outcome == LineEditor::Outcome::breakRequested) {
            screen.printText("*Break*", PrintEnd::lineEnd);
            editor.emplace(screen);
        }
        checkCursor(screen);
    }
    return 0;
}
