// Writing a file so that it is either wholly replaced or left as it was.
//
// The bytes go to a new file in the target's directory: an unnamed one
// (O_TMPFILE) where the file system can make it, else one created
// exclusively under a unique hidden name. It is written fully, synced and
// read back; only then is it given a name (the unnamed one) and renamed over
// the target, and the target is read back once more before success is
// reported. On any failure up to the rename the new file is removed, and a
// file that already had the name keeps its old content (only a failed last
// read-back comes after the rename). A process killed while writing leaves
// nothing behind where the file had no name yet; while it has one, SIGTERM,
// SIGINT and SIGHUP remove it before the process ends.
//
// A replaced file keeps its permission bits, its owner and its group; a new
// one gets 0666 less the umask and the process's owner. Refused, leaving the
// file as it is:
// - a file with no write permission bit, or one this process may not write
//   (also for root: the rename alone would not be stopped by the bits);
// - a file whose owner or group the new copy could not be given (another
//   user's file in a shared directory), rather than taking it over;
// - a file with other hard links, which a rename would leave naming the old
//   content;
// - anything but a regular file.
// A symbolic link at the end of the name is followed as opening the name for
// writing would follow it: the file it names is replaced and the link stays;
// a dangling link gets its target created; a link the kernel would not
// follow with fs.protected_symlinks on is refused, whatever the setting.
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
