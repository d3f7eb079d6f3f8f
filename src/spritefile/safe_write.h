// Writing a file so that it is either wholly replaced or left as it was.
//
// The bytes go to a new file in the target's directory: an unnamed one
// (O_TMPFILE) where the file system can make it, else one created
// exclusively under a unique hidden name, 0600. It is written fully, synced
// and read back through the open file; only then is it put in place: a new
// file's unnamed one is linked straight to its name, any other is renamed
// over the target (the unnamed one after getting a hidden name). Once it is
// in place the save has succeeded; only a failed sync of the directory is
// told, beside the success. On any failure before that the new file is
// removed, and a file that already had the name keeps its old content. The
// handlers for the ending signals are in from before anything is named, so
// a signal that ends the process removes a hidden name first; only SIGKILL
// and the like can leave one, and only while a finished replacement waits
// for its close and rename (or, without unnamed files, while the named
// temporary exists).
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
// Symbolic links in the name are followed as opening the name for writing
// would follow them: the file a last link names is replaced and the link
// stays; a dangling link gets its target created; a link the kernel would
// not follow with fs.protected_symlinks on, wherever it is in the name, is
// refused, whatever the setting.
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
