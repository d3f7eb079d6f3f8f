/*
 * Fetches error texts from the message table and checks at compile time that six error numbers
 * equal the file writer's values. A FileError of these kinds can therefore be cast to int and used
 * as a ProgramError number without a mapping.
 */
#include "devices/error.h"

#include "devices/message_table.h"
#include "spritefile/file_error.h"

namespace morv::devices {

std::string_view errorMessage(int number) { return messageOfError(number); }

// The numbers the file writer reports are the same entries of the table.
static_assert(errors::badFileNameOrNumber == static_cast<int>(spritefile::FileError::badFileName));
static_assert(errors::diskFull == static_cast<int>(spritefile::FileError::diskFull));
static_assert(errors::tooManyFiles == static_cast<int>(spritefile::FileError::tooManyFiles));
static_assert(errors::permissionDenied == static_cast<int>(spritefile::FileError::permissionDenied));
static_assert(errors::pathFileAccessError == static_cast<int>(spritefile::FileError::pathFileAccess));
static_assert(errors::pathNotFound == static_cast<int>(spritefile::FileError::pathNotFound));

}  // namespace morv::devices
