#include "spritefile/file_error.h"

namespace morv::spritefile {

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
    return "Path/File access error";
}

}  // namespace morv::spritefile
