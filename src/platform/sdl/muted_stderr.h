// Keeps standard error quiet while a library probes for devices that may
// not exist. Libraries below SDL (the ALSA and Wayland client libraries)
// write their own complaints there; SDL reports the same failures through
// its error string, which is what we show the user, on one line.
#pragma once

namespace morv::platform {

class MutedStandardError {
public:
    MutedStandardError();
    ~MutedStandardError();
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

private:
    int saved_ = -1;  // the real standard error while it is muted
};

}  // namespace morv::platform
