/*
 * Pure string work on paths; the file system is never consulted.
 */
#include "spritefile/path_parts.h"

namespace morv::spritefile {

PathParts splitPath(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {".", std::string(path)};
    }
    // Cutting before a slash at index 0 would leave the directory empty.
    return {slash == 0 ? "/" : std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

std::string joinPath(std::string_view directory, std::string_view name) {
    if (directory.empty()) {
        return std::string(name);
    }
    std::string path(directory);
    // An empty name gets the slash too: "dir" and "" give "dir/".
    if (path.back() != '/') {
        path += '/';
    }
    return path.append(name);
}

}  // namespace morv::spritefile
