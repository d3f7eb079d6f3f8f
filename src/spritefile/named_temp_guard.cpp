#include "spritefile/named_temp_guard.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace morv::spritefile {

namespace {

constexpr std::array<int, 3> endingSignals = {SIGTERM, SIGINT, SIGHUP};

// Only what an async-signal-safe handler may touch: a fixed buffer, a
// lock-free flag and the saved actions.
char tempPath[PATH_MAX + 1];
std::atomic<bool> pathRecorded{false};
std::atomic<bool> inUse{false};
struct sigaction previous[endingSignals.size()];

int slotOf(int signal) {
    for (std::size_t k = 0; k < endingSignals.size(); ++k) {
        if (endingSignals[k] == signal) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void onEndingSignal(int signal, siginfo_t* info, void* context) {
    const int slot = slotOf(signal);
    if (slot < 0) {
        return;
    }
    const struct sigaction& before = previous[slot];
    if ((before.sa_flags & SA_SIGINFO) != 0) {
        before.sa_sigaction(signal, info, context);  // the program's own handler decides
        return;
    }
    if (before.sa_handler == SIG_IGN) {
        return;
    }
    if (before.sa_handler != SIG_DFL) {
        before.sa_handler(signal);
        return;
    }
    // The signal ends the process: take the name away, then end as the
    // signal would have.
    if (pathRecorded.exchange(false)) {
        ::unlink(tempPath);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);  // delivered as the handler returns and the signal is unblocked
}

}  // namespace

NamedTempGuard::NamedTempGuard(const std::string& path) {
    if (path.size() > PATH_MAX || inUse.exchange(true)) {
        return;
    }
    armed_ = true;
    std::memcpy(tempPath, path.c_str(), path.size() + 1);
    pathRecorded = true;
    struct sigaction mine {};
    mine.sa_sigaction = onEndingSignal;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&mine.sa_mask);
    for (const int s : endingSignals) {
        ::sigaddset(&mine.sa_mask, s);  // one handler at a time
    }
    for (std::size_t k = 0; k < endingSignals.size(); ++k) {
        ::sigaction(endingSignals[k], &mine, &previous[k]);
    }
}

void NamedTempGuard::release() { pathRecorded = false; }

NamedTempGuard::~NamedTempGuard() {
    if (!armed_) {
        return;
    }
    pathRecorded = false;
    for (std::size_t k = 0; k < endingSignals.size(); ++k) {
        ::sigaction(endingSignals[k], &previous[k], nullptr);
    }
    inUse = false;
}

}  // namespace morv::spritefile
