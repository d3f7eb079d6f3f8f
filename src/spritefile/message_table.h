// The system's message table: the text of each error number, in the one place
// that the device services (ProgramError, "Redo from start" prompts) and the
// file writer (the messages of a failed save) both take it from.
#pragma once

#include <string_view>

namespace morv::spritefile {

// The text of error `number`; "Unprintable error" for a number the table
// does not have.
std::string_view messageOfError(int number);

}  // namespace morv::spritefile
