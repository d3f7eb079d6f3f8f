// Reading a whole input file: only a regular file, refused at once when it is
// anything else (a named pipe or a terminal would keep the reader waiting,
// a device such as /dev/zero would never end), and only up to a limit that
// is larger than any file the command can take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spritefile/file_system.h"

namespace morv::spritefile {

struct InputFile {
    std::vector<std::uint8_t> bytes;
    int systemError = 0;                // errno of a failed look, open or read
    FileKind kind = FileKind::regular;  // what the name is, when it is not a regular file
    bool tooLarge = false;              // more than the limit

    bool ok() const { return systemError == 0 && kind == FileKind::regular && !tooLarge; }
};

InputFile readInputFile(const std::string& path, std::size_t limit);

// Why an input that is not too large could not be read, as one line:
// "cannot be read: " and errno's words, or what the name is instead of a
// regular file.
std::string cannotBeRead(const InputFile& input);

}  // namespace morv::spritefile
