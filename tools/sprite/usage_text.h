// What --help shows: every command and every option.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morv::spritetool {

// The whole usage text.
std::string usageText();

// One command's part of it, with the lines every command shares; nothing
// for a word that is no command.
std::optional<std::string> commandUsage(std::string_view command);

}  // namespace morv::spritetool
