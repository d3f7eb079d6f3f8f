// The file errors a save can end with, numbered as in the system's message
// table (the device services carry the same numbers and texts).
#pragma once

#include <string_view>

namespace morv::spritefile {

enum class FileError : int {
    none = 0,
    badFileName = 52,       // "Bad file name or number"
    diskFull = 61,          // "Disk full"
    tooManyFiles = 67,      // "Too many files"
    permissionDenied = 70,  // "Permission denied"
    pathFileAccess = 75,    // "Path/File access error"
    pathNotFound = 76,      // "Path not found"
};

std::string_view fileErrorMessage(FileError error);

// The outcome of a write. `systemError` is the errno behind a failure (0 when
// the failure is our own finding, such as an empty name or a bad read-back).
struct WriteResult {
    FileError error = FileError::none;
    int systemError = 0;

    bool ok() const { return error == FileError::none; }
    int number() const { return static_cast<int>(error); }
};

}  // namespace morv::spritefile
