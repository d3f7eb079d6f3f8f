// The editor's commands, one row a key: its key number for key trapping, the
// key itself, the handler it runs, where it is live and its line of help. The
// key trapping, the usage text, the manual page's key section and the key
// help of the web page are all made from these rows, so a new command is one
// row and one handler.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "devices/key_trap.h"

namespace morv::editor {

class Editor;

enum class LiveOn {
    // The original keys: trapped from the binding to the end of the run, so
    // on the dialog page they are swallowed (or run their handler) too.
    everyPage,
    // Keys beyond the original's: defined only while the editor's page 0
    // shows; on the dialog page and the other screens they are ordinary keys.
    editorPage,
    // Handled by the window, on every screen.
    window,
};

struct Command {
    // 0 for a row of help only: the space bar (read by the main loop), the
    // mouse buttons (read by the mouse poll), the window's own keys.
    std::int16_t keyNumber = 0;
    // The key of a program-defined key number (15 and up); the trap knows
    // the keys of the others by their number.
    devices::KeyTrap::DefinedKey key{};
    void (Editor::*handler)() = nullptr;
    LiveOn liveOn = LiveOn::everyPage;
    // How the help names the key, and what it does. Rows with the same two
    // texts are one line of help.
    std::string_view keys;
    std::string_view help;
};

// Key numbers the editor refers to by name.
namespace keynum {
inline constexpr std::int16_t f10 = 10;
}  // namespace keynum

// The rows in the order the keys are bound (the original keys first, in
// their order), with the rows of help only where the help lists them.
std::span<const Command> commandTable();

}  // namespace morv::editor
