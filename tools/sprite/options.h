// Every option of every command, in one table: what the commands accept,
// what --help shows and what the shell completion offers are checked
// against it.
#pragma once

#include <string_view>

namespace morv::spritetool {

struct OptionSpec {
    std::string_view name;
    bool takesValue;
    std::string_view commands;  // the commands that take it, each followed by a space
};

inline constexpr OptionSpec optionTable[] = {
    {"--scale", true, "topng "},
    {"--size", true, "topng "},
    {"--record", true, "topng "},
    {"--strip", false, "topng "},
    {"--palette", true, "topng frompng tosource "},
    {"--c", false, "tosource "},
    {"--data", false, "tosource "},
    {"--basic", false, "tosource "},
    {"--transparent", true, "mask "},
};

inline const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& o : optionTable) {
        if (o.name == name) {
            return &o;
        }
    }
    return nullptr;
}

inline bool optionOf(const OptionSpec& o, std::string_view command) {
    for (std::size_t at = 0; (at = o.commands.find(command, at)) != std::string_view::npos; at += command.size()) {
        const bool starts = at == 0 || o.commands[at - 1] == ' ';
        const bool ends = at + command.size() < o.commands.size() && o.commands[at + command.size()] == ' ';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

}  // namespace morv::spritetool
