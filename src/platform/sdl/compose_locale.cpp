#include "platform/sdl/compose_locale.h"

#include <cstdlib>
#include <string_view>

namespace morv::platform {

namespace {

// Whether `xmodifiers` names an input method server SDL talks to through
// X: any but none, and IBus and Fcitx, which SDL reaches over D-Bus.
bool namesInputMethodServer(const char* xmodifiers) {
    if (xmodifiers == nullptr) {
        return false;
    }
    const std::string_view modifiers(xmodifiers);
    const auto at = modifiers.find("@im=");
    if (at == std::string_view::npos) {
        return false;
    }
    std::string_view name = modifiers.substr(at + 4);
    name = name.substr(0, name.find('@'));
    return !name.empty() && name != "none" && name != "ibus" && name != "fcitx";
}

}  // namespace

LatinComposeLocale::LatinComposeLocale() {
    if (namesInputMethodServer(std::getenv("XMODIFIERS"))) {
        return;
    }
    if (const char* before = std::getenv("LC_ALL")) {
        saved_ = before;
    }
    set_ = setenv("LC_ALL", "C", 1) == 0;
}

LatinComposeLocale::~LatinComposeLocale() {
    if (!set_) {
        return;
    }
    if (saved_) {
        setenv("LC_ALL", saved_->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace morv::platform
