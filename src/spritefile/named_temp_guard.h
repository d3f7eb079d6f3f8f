// While a temporary file has a name beside the target, a SIGTERM, SIGINT or
// SIGHUP that would end the process removes that name first, so no hidden
// file is left behind. The handlers are in place only while a guard lives
// and restore whatever was there before; a signal the program itself
// handles (a window host that turns SIGTERM into a quit request, say) goes
// to its handler untouched and the save carries on.
//
// One name at a time: a program writes one file at a time, and a second
// guard while one lives records nothing.
#pragma once

#include <string>

namespace morv::spritefile {

class NamedTempGuard {
public:
    explicit NamedTempGuard(const std::string& path);
    NamedTempGuard(const NamedTempGuard&) = delete;
    NamedTempGuard& operator=(const NamedTempGuard&) = delete;
    ~NamedTempGuard();

    // The name is gone (renamed or removed): a signal from now on removes
    // nothing.
    void release();

private:
    bool armed_ = false;
};

}  // namespace morv::spritefile
