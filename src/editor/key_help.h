// The help of the editor's keys, made from the command table: the lines of
// the usage text, the manual page's key section and the README's key table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morv::editor {

struct KeyHelpLine {
    std::string_view keys;
    std::string_view help;
    friend bool operator==(const KeyHelpLine&, const KeyHelpLine&) = default;
};

// One line a command, in the table's order; rows with the same key and the
// same help (the keypad's arrow and the separate one) are one line.
std::vector<KeyHelpLine> keyHelpLines();

// Two columns for a terminal, each line indented by two and wrapped before
// column 80.
std::string keyHelpText();
// The body of the manual page's KEYS section: a tagged paragraph a key.
std::string keyHelpRoff();
// A Markdown table with the header | Key | Does |.
std::string keyHelpMarkdown();

}  // namespace morv::editor
