// A save in a child process, stopped inside the write by the fault file
// system and then sent a signal, as a user's kill or Ctrl+C would reach it.
// The parent looks at the directory while the child is stopped and after it
// has ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "spritefile/fault_file_system.h"

namespace morv::spritefile::testing {

// Before the first write, before the rename, or before (or just after) the
// call numbered `call` (from 0) of the file system.
enum class StopAt { write, rename, call };

struct Interruption {
    StopAt stopAt = StopAt::write;
    bool namedOnly = false;  // as on a file system without O_TMPFILE
    int signal = SIGTERM;
    std::size_t call = 0;    // with StopAt::call
    bool afterCall = false;  // with StopAt::call: once the call has returned from the real file system
};

struct Interrupted {
    bool stopped = false;
    std::set<std::string> entriesWhileStopped;
    int endSignal = 0;  // the signal that ended the child, 0 when it exited
    int exitCode = -1;
};

// Whether the file system of `dir` makes unnamed files (O_TMPFILE); where it
// does not, every save goes through a named temporary file.
inline bool unnamedFilesWork(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

inline std::set<std::string> entriesOf(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// `save` runs in the child with the stopping file system and returns the
// child's exit code if the signal lets it carry on.
inline Interrupted interruptSave(const Interruption& how, const std::filesystem::path& dir,
                                 const std::function<int(FaultFileSystem&)>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        FaultFileSystem faults;
        if (how.namedOnly) {
            faults.unnamedError = EOPNOTSUPP;
        }
        bool once = false;
        std::size_t calls = 0;
        const auto stopOnce = [&once] {
            if (!once) {
                once = true;
                ::raise(SIGSTOP);
            }
        };
        faults.beforeCall = [&](std::string_view call) {
            const bool here = how.stopAt == StopAt::call ? calls == how.call && !how.afterCall
                                                         : call == (how.stopAt == StopAt::write ? "write" : "rename");
            ++calls;
            if (here) {
                stopOnce();
            }
        };
        faults.afterCall = [&](std::string_view) {
            if (how.stopAt == StopAt::call && how.afterCall && calls == how.call + 1) {
                stopOnce();
            }
        };
        ::_exit(save(faults));
    }
    Interrupted result;
    int status = 0;
    if (::waitpid(child, &status, WUNTRACED) != child) {
        return result;
    }
    result.stopped = WIFSTOPPED(status);
    if (result.stopped) {
        result.entriesWhileStopped = entriesOf(dir);
        ::kill(child, how.signal);
        ::kill(child, SIGCONT);
        ::waitpid(child, &status, 0);
    }
    if (WIFSIGNALED(status)) {
        result.endSignal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace morv::spritefile::testing
