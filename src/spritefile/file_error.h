// The file errors a save can end with, numbered as in the system's message
// table (devices/message_table.h: the device services report them),
// and the finer reason behind each, for a program that can say more than a
// number.
#pragma once

#include <string>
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

// What kept a write from being done, where it is a finding of the writer's
// own rather than an errno.
enum class WriteProblem {
    none,
    emptyName,
    nulInName,
    isDirectory,
    isPipe,
    isDevice,
    isSocket,
    readOnly,
    ownerNotKept,   // another user's file, whose owner this process may not give the copy
    groupNotKept,   // a group this process may not give the copy
    hardLinks,      // other names would keep the old content
    protectedLink,  // a link the kernel would not follow for writing
    readBackDiffers,
    tooLong,  // more data than the sprite file's length word can say
};

// The outcome of a write. `systemError` is the errno behind a failure (0 when
// the failure is our own finding, named by `problem`). A write that has put
// the new file in place has succeeded, whatever follows; only the sync of
// its directory can still go wrong, and that is told beside the success.
struct WriteResult {
    FileError error = FileError::none;
    int systemError = 0;
    WriteProblem problem = WriteProblem::none;
    int directorySyncError = 0;  // with success: the errno of a failed sync of the file's directory

    bool ok() const { return error == FileError::none; }
    int number() const { return static_cast<int>(error); }
};

// The reason for a failed write as a plain clause ("the disk is full"), to
// follow "cannot write NAME: ".
std::string writeFailureReason(const WriteResult& result);

// For a write that succeeded but whose directory could not be synced, what
// that means as a clause ("saved, but ..."); empty otherwise.
std::string directorySyncWarning(const WriteResult& result);

}  // namespace morv::spritefile
