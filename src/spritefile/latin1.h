// Typed text is Latin-1; the file system takes names as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace morv::spritefile {

std::string latin1ToUtf8(std::string_view latin1);

}  // namespace morv::spritefile
