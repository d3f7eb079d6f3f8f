// The system's message table: the text of each error number, as the device
// services report it (ProgramError, the fatal-error screens, a failed save's
// message). The file writer numbers its errors by the same table.
#pragma once

#include <string_view>

namespace morv::devices {

// The text of error `number`; "Unprintable error" for a number the table
// does not have.
std::string_view messageOfError(int number);

}  // namespace morv::devices
