/*
 * Points descriptor 2 at /dev/null while the object lives, then restores it from a saved
 * duplicate.
 */
#include "platform/sdl/muted_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace morv::platform {

MutedStandardError::MutedStandardError() {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) {
        return;
    }
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // Muted only when a copy exists to restore from.
    if (saved_ >= 0) {
        ::dup2(null, STDERR_FILENO);
    }
    ::close(null);
}

MutedStandardError::~MutedStandardError() {
    if (saved_ >= 0) {
        // Flushed before restoring, so text buffered while muted is discarded too.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}

}  // namespace morv::platform
