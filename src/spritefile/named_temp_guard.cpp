#include "spritefile/named_temp_guard.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace morv::spritefile {

namespace {

// Every signal whose default action ends the process and that a handler can
// catch, but for the faults of the program's own code (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT), whose handlers belong to the
// runtime and the sanitizers. Real-time signals end a process too but are
// sent only by programs that mean them.
constexpr std::array<int, 14> endingSignals = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE,
                                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR};

// Only what an async-signal-safe handler may touch: a fixed buffer, lock-free
// flags and the saved actions.
char tempPath[PATH_MAX + 1];
std::atomic<bool> pathRecorded{false};
// A name is being made in the saving thread, whose signals are blocked
// meanwhile; a handler in another thread waits for it to be known or not.
std::atomic<bool> namingNow{false};
std::atomic<bool> inUse{false};
struct sigaction previous[endingSignals.size()];

static_assert(std::atomic<bool>::is_always_lock_free);

int slotOf(int signal) {
    for (std::size_t k = 0; k < endingSignals.size(); ++k) {
        if (endingSignals[k] == signal) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

sigset_t endingSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int s : endingSignals) {
        ::sigaddset(&set, s);
    }
    return set;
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
    // signal would have. Only a handler in another thread can find a name
    // being made (the saving thread blocks these signals meanwhile); the
    // call it waits for is one system call.
    while (namingNow.load()) {
    }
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

NamedTempGuard::NamedTempGuard() {
    if (inUse.exchange(true)) {
        return;
    }
    armed_ = true;
    pathRecorded = false;
    struct sigaction mine {};
    mine.sa_sigaction = onEndingSignal;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    mine.sa_mask = endingSet();  // one handler at a time
    for (std::size_t k = 0; k < endingSignals.size(); ++k) {
        ::sigaction(endingSignals[k], &mine, &previous[k]);
    }
}

int NamedTempGuard::name(const std::string& path, const std::function<int()>& makeName) {
    if (!armed_ || path.size() > PATH_MAX) {
        return makeName();
    }
    const sigset_t ending = endingSet();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    namingNow = true;
    std::memcpy(tempPath, path.c_str(), path.size() + 1);
    pathRecorded = true;
    const int error = makeName();
    if (error != 0) {
        pathRecorded = false;  // the name is someone else's, or nobody's
    }
    namingNow = false;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);  // a signal held back arrives now
    return error;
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
