/*
 * Puts the outcome of a write into words for the user. A failure is explained by the most exact
 * source it carries: the writer's own finding, then the errno, then the general message of its
 * FileError. A failed directory sync is kept apart, since it comes with a write that succeeded,
 * but its errno is worded by the same table.
 */
#include "spritefile/file_error.h"

#include <cerrno>
#include <cstring>

namespace morv::spritefile {

// The views point at string literals, so they stay valid for the whole run and a caller may keep
// them.
std::string_view fileErrorMessage(FileError error) {
    switch (error) {
    case FileError::none: return "";
    case FileError::badFileName: return "Bad file name or number";
    case FileError::diskFull: return "Disk full";
    case FileError::tooManyFiles: return "Too many files";
    case FileError::permissionDenied: return "Permission denied";
    case FileError::pathFileAccess: return "Path/File access error";
    case FileError::pathNotFound: return "Path not found";
    }
    // Reached only by a value that is no enumerator, such as a cast number. The switch has no
    // default, so that a compiler can warn when a new enumerator lacks its case.
    return "";
}

namespace {

// Each text is a clause without a capital or a full stop, because it is set after "cannot write
// NAME: ". A new WriteProblem needs its case here, or its failure is reported with an empty
// reason.
std::string problemReason(WriteProblem problem) {
    switch (problem) {
    case WriteProblem::none: return "";
    case WriteProblem::emptyName: return "no file name was given";
    case WriteProblem::nulInName: return "the name holds a NUL character";
    case WriteProblem::isDirectory: return "it is a directory";
    case WriteProblem::isPipe: return "it is a named pipe, and only a regular file can be replaced";
    case WriteProblem::isDevice: return "it is a device, and only a regular file can be replaced";
    case WriteProblem::isSocket: return "it is a socket, and only a regular file can be replaced";
    case WriteProblem::readOnly: return "the file is read-only";
    case WriteProblem::ownerNotKept:
        return "it belongs to another user, and the new copy could not be given to that owner";
    case WriteProblem::groupNotKept:
        return "its group is one this user is not in, and the new copy could not be given to that group";
    case WriteProblem::hardLinks: return "it has other hard links, which would go on naming the old content";
    case WriteProblem::protectedLink:
        return "it is a symbolic link in a shared sticky directory, owned by neither this user nor the "
               "directory's owner";
    case WriteProblem::readBackDiffers: return "the bytes read back differ from those written";
    case WriteProblem::tooLong: return "the data is longer than a sprite file can hold";
    }
    return "";
}

// Words an errno as it bears on a save, not in general. ENOENT blames the directory, since a
// missing file would simply be created. Codes that mean the same to the user, such as EMFILE and
// ENFILE, share one text.
std::string systemReason(int e) {
    switch (e) {
    case ENOENT: return "the directory it would go in does not exist";
    case ENOTDIR: return "a part of its path is not a directory";
    case ELOOP: return "its path goes through too many symbolic links";
    case ENAMETOOLONG: return "the name is too long";
    case EACCES:
    case EPERM: return "permission denied";
    case EBUSY: return "the file is busy";
    case EAGAIN: return "the file is locked";
    case EMFILE:
    case ENFILE: return "too many files are open";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file would be too large";
    case EMLINK: return "the directory has too many entries";
    case EROFS: return "the file system is read-only";
    case EISDIR: return "it is a directory";
    case EIO: return "an input/output error";
    default: {
        // Copied into a string at once, since strerror may reuse its buffer on a later call. The
        // first letter is lowered to fit the middle of a sentence: "Invalid argument" becomes
        // "invalid argument".
        std::string text = std::strerror(e);
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
            text[0] = static_cast<char>(text[0] - 'A' + 'a');
        }
        return text;
    }
    }
}

}  // namespace

// The order decides how exact the answer is. A diskFull error with ENOSPC reads "the disk is
// full"; with neither a problem nor an errno it falls back to "Disk full". The result is empty for
// a success that carries neither.
std::string writeFailureReason(const WriteResult& result) {
    if (result.problem != WriteProblem::none) {
        return problemReason(result.problem);
    }
    if (result.systemError != 0) {
        return systemReason(result.systemError);
    }
    return result.ok() ? "" : std::string(fileErrorMessage(result.error));
}

std::string directorySyncWarning(const WriteResult& result) {
    // A failed write is left to writeFailureReason, so a caller can ask for this warning after
    // every write and show it only when it is not empty.
    if (!result.ok() || result.directorySyncError == 0) {
        return "";
    }
    return "saved, but its directory could not be synced (" + systemReason(result.directorySyncError) +
           "), so a system crash soon after could still undo the save";
}

}  // namespace morv::spritefile
