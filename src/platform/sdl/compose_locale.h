// The program takes Latin-1 characters only (text_input.h), yet Xlib's input
// method builds its table of compose sequences, at the moment the video
// subsystem opens it, for the user's locale: for a UTF-8 locale that is
// 5,700 sequences read from text, 5.5 of the 20 ms to the first picture.
// The C locale's table is the one X keeps for Latin-1: dead keys and the
// Compose key make the same Latin-1 characters with a twelfth of the
// sequences (a few alternative spellings are missing). A compose file of the user's own (XCOMPOSEFILE, ~/.XCompose) is
// read either way.
#pragma once

#include <optional>
#include <string>

namespace morv::platform {

// Puts the C locale in the environment for as long as it lives, where the
// input method is the local one (an input method server the user named in
// XMODIFIERS may serve their own locale only), and puts back what was there.
class LatinComposeLocale {
public:
    LatinComposeLocale();
    ~LatinComposeLocale();
    LatinComposeLocale(const LatinComposeLocale&) = delete;
    LatinComposeLocale& operator=(const LatinComposeLocale&) = delete;

private:
    bool set_ = false;
    std::optional<std::string> saved_;  // LC_ALL before, when it was set
};

}  // namespace morv::platform
