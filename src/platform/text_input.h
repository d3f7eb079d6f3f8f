// Typed text arrives from the window system as UTF-8; the program's
// characters are Latin-1 bytes.
#pragma once

#include <string>
#include <string_view>

namespace morv::platform {

// The Latin-1 characters of `utf8`, in order. Characters beyond Latin-1
// cannot be typed into the program and are dropped, and so are malformed
// sequences and control characters (keys that type those report them
// themselves).
std::string latin1FromTypedText(std::string_view utf8);

}  // namespace morv::platform
