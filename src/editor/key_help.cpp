#include "editor/key_help.h"

#include <algorithm>
#include <cctype>

#include "editor/command_table.h"

namespace morv::editor {

namespace {

constexpr std::size_t keyColumn = 24;  // where the help starts in the usage text
constexpr std::size_t lineLimit = 79;

// Words of `text` in lines of at most `width` characters; a longer word has
// a line of its own.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines(1);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string_view word = text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
        at = space == std::string_view::npos ? text.size() : space + 1;
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            lines.emplace_back();
        }
        if (!lines.back().empty()) {
            lines.back() += ' ';
        }
        lines.back() += word;
    }
    return lines;
}

// Text for a roff line: a backslash and a minus escaped, and a line that
// would begin a request started with a zero-width space.
std::string roffText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

}  // namespace

std::vector<KeyHelpLine> keyHelpLines() {
    std::vector<KeyHelpLine> lines;
    for (const Command& c : commandTable()) {
        const KeyHelpLine line{c.keys, c.help};
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string keyHelpText() {
    std::string text;
    for (const KeyHelpLine& line : keyHelpLines()) {
        std::string first = "  " + std::string(line.keys);
        const std::vector<std::string> help = wrapped(line.help, lineLimit - keyColumn);
        if (first.size() + 1 > keyColumn) {
            text += first + '\n';
            first.clear();
        }
        for (const std::string& part : help) {
            first.resize(keyColumn, ' ');
            text += first + part + '\n';
            first.clear();
        }
    }
    return text;
}

std::string keyHelpRoff() {
    std::string roff;
    for (const KeyHelpLine& line : keyHelpLines()) {
        // A sentence of its own: capitalised, with a full stop.
        std::string help(line.help);
        help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
        roff += ".TP\n.B " + roffText(line.keys) + "\n" + roffText(help) + ".\n";
    }
    return roff;
}

std::string keyHelpMarkdown() {
    std::string table = "| Key | Does |\n|---|---|\n";
    for (const KeyHelpLine& line : keyHelpLines()) {
        table += "| " + std::string(line.keys) + " | " + std::string(line.help) + " |\n";
    }
    return table;
}

}  // namespace morv::editor
