// Reading a whole input file, refusing one that is larger than any file the
// command can take (so /dev/zero or a film does not fill the memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morv::spritefile {

struct InputFile {
    std::vector<std::uint8_t> bytes;
    int systemError = 0;    // errno of a failed open or read
    bool tooLarge = false;  // more than the limit

    bool ok() const { return systemError == 0 && !tooLarge; }
};

InputFile readInputFile(const std::string& path, std::size_t limit);

}  // namespace morv::spritefile
