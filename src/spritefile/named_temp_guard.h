// Keeps an ending signal from leaving a save's temporary file behind. The
// handlers go in when the guard is made, before the save names anything;
// each name is then made through `name`, which blocks the signals in this
// thread across the call and records the name in the same breath, so no
// signal falls between a name's appearing and its being known. A signal
// that would end the process removes the recorded name first and then ends
// the process as it would have; a signal the program handles itself (a
// window host that turns SIGTERM into a quit request, say) goes to its
// handler untouched and the save carries on. The program's own handlers are
// back when the guard goes.
//
// One guard at a time: a program writes one file at a time, and a second
// guard while one lives guards nothing.
#pragma once

#include <functional>
#include <string>

namespace morv::spritefile {

class NamedTempGuard {
public:
    NamedTempGuard();
    NamedTempGuard(const NamedTempGuard&) = delete;
    NamedTempGuard& operator=(const NamedTempGuard&) = delete;
    ~NamedTempGuard();

    // Runs `makeName`, which gives a file the name `path` and returns 0 or
    // the errno that kept it from doing so; from its success on, an ending
    // signal removes `path`. Returns what `makeName` returned.
    int name(const std::string& path, const std::function<int()>& makeName);

    // The name is gone (renamed or removed): a signal from now on removes
    // nothing.
    void release();

private:
    bool armed_ = false;
};

}  // namespace morv::spritefile
