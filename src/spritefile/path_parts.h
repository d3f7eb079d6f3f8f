// A path taken apart at its last slash, and put together again: the one
// place that knows "name" lies in ".", "/name" in "/" and "dir/" names the
// directory itself.
#pragma once

#include <string>
#include <string_view>

namespace morv::spritefile {

struct PathParts {
    std::string directory;  // "." for a bare name, "/" at the root
    std::string name;       // empty when the path ends in a slash
};

PathParts splitPath(std::string_view path);

// `name` in `directory`, without a doubled slash at the root.
std::string joinPath(std::string_view directory, std::string_view name);

}  // namespace morv::spritefile
