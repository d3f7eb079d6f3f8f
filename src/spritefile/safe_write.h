// Writing a file so that it is either wholly replaced or left as it was.
//
// The bytes go to a new file beside the target (created exclusively under a
// unique name), are written fully, synced and read back, and only then is the
// new file renamed over the target; the target is read back once more before
// success is reported. On any failure up to the rename the new file is
// removed, and a file that already had the name keeps its old content (only a
// failed last read-back comes after the rename). A replaced file keeps its
// permission bits; a new one gets 0666 less the umask. A file that this
// process may not write (a read-only one) is refused and left as it is,
// although the rename alone would not be stopped by it. A symbolic link is
// followed, so the file it names is replaced and the link stays.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "spritefile/file_error.h"
#include "spritefile/file_system.h"

namespace morv::spritefile {

// `name` is used exactly as given, as bytes: no extension is added and no
// letter case changed (a name typed in Latin-1 goes through latin1ToUtf8
// first).
WriteResult writeFileSafely(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> bytes);

// Writes the sprite file of `data` (the save's data bytes, at most
// maxSpriteDataLength of them; the header is added here).
WriteResult writeSpriteFile(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> data);
WriteResult writeSpriteFile(std::string_view name, std::span<const std::uint8_t> data);

}  // namespace morv::spritefile
