#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spritefile/file_system.h"
#include "spritefile/path_parts.h"

namespace morv::spritefile {

namespace {

// A descriptor of our own, closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

SysResult<FileStatus> PosixFileSystem::status(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return {};
        }
        return {.value = {}, .error = errno};
    }
    FileStatus result;
    result.permissions = static_cast<std::uint32_t>(st.st_mode) & 07777U;
    result.kind = S_ISREG(st.st_mode)                          ? FileKind::regular
                  : S_ISDIR(st.st_mode)                        ? FileKind::directory
                  : S_ISFIFO(st.st_mode)                       ? FileKind::pipe
                  : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? FileKind::device
                                                               : FileKind::socket;
    result.owner = st.st_uid;
    result.group = st.st_gid;
    result.links = st.st_nlink;
    if (result.kind == FileKind::regular) {
        // No write bit at all is read-only for everyone, root included, as
        // an editor's read-only check has it; otherwise the kernel decides.
        result.writable = (st.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    }
    return {.value = result, .error = 0};
}

namespace {

constexpr int maxLinkHops = 40;  // the kernel's own limit on links in one lookup

// The kernel's rule for following the link described by `link`, found in
// `directory`, with fs.protected_symlinks on, the usual setting: in a sticky
// directory that anyone may write, only a link of this user or of the
// directory's owner is followed. It holds here also where the setting is
// off, since a save that followed a planted link would replace a file of
// the link's choosing.
bool mayFollow(const std::string& directory, const struct stat& link) {
    struct stat dir {};
    if (::stat(directory.c_str(), &dir) != 0) {
        return true;  // the lookup that follows fails on its own
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// The components of `path` pushed so that the first comes off the back.
void pushComponents(std::string_view path, std::vector<std::string>& pending) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at) {
            parts.emplace_back(path.substr(at, slash - at));
        }
        at = slash + 1;
    }
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// A walk down a path with no links in it so far: the directories passed,
// each a real one, so ".." is the one before.
class Walk {
public:
    explicit Walk(bool absolute) : absolute_(absolute) {}

    std::string here() const { return join(passed_.size()); }
    std::string next(const std::string& name) const { return joinPath(here(), name); }
    void enter(std::string name) { passed_.push_back(std::move(name)); }
    void up() {
        if (!passed_.empty() && passed_.back() != "..") {
            passed_.pop_back();
        } else if (!absolute_) {
            passed_.emplace_back("..");  // above the working directory
        }
    }
    void restartAtRoot() {
        absolute_ = true;
        passed_.clear();
    }

private:
    std::string join(std::size_t count) const {
        std::string path = absolute_ ? "/" : "";
        for (std::size_t k = 0; k < count; ++k) {
            path = path.empty() ? passed_[k] : joinPath(path, passed_[k]);
        }
        return path.empty() ? "." : path;
    }

    bool absolute_;
    std::vector<std::string> passed_;
};

}  // namespace

SysResult<WriteTarget> PosixFileSystem::resolveForWriting(const std::string& path) {
    // Component by component, as the kernel looks a name up, so that the
    // rule for links holds for every link on the way and not only the last.
    std::vector<std::string> pending;
    pushComponents(path, pending);
    bool endsInSlash = !path.empty() && path.back() == '/';
    Walk walk(!path.empty() && path[0] == '/');
    int hops = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        const bool last = pending.empty();
        if (name == "." || name == "..") {
            if (name == "..") {
                walk.up();
            }
            endsInSlash = endsInSlash || last;  // "dir/." names the directory itself
            continue;
        }
        const std::string at = walk.next(name);
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT && last) {
                return {.value = {.path = at + (endsInSlash ? "/" : "")},
                        .error = 0};  // made where writing would make it
            }
            return {.value = {}, .error = errno};
        }
        if (S_ISDIR(st.st_mode)) {
            walk.enter(name);
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!last || endsInSlash) {
                return {.value = {}, .error = ENOTDIR};  // only a directory has parts
            }
            return {.value = {.path = at}, .error = 0};
        }
        if (++hops > maxLinkHops) {
            return {.value = {}, .error = ELOOP};
        }
        if (!mayFollow(walk.here(), st)) {
            return {.value = {.path = at, .protectedLink = true}, .error = EACCES};
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0) {
            return {.value = {}, .error = errno};
        }
        if (static_cast<std::size_t>(n) == target.size()) {
            return {.value = {}, .error = ENAMETOOLONG};  // cut short by the buffer
        }
        target.resize(static_cast<std::size_t>(n));
        if (target.empty()) {
            return {.value = {}, .error = ENOENT};
        }
        if (target[0] == '/') {
            walk.restartAtRoot();
        }
        endsInSlash = endsInSlash || (last && target.back() == '/');
        pushComponents(target, pending);
    }
    // Everything walked was a directory (or "." and ".."): the name is a
    // directory's, which a write refuses.
    return {.value = {.path = joinPath(walk.here(), "")}, .error = 0};
}

SysResult<int> PosixFileSystem::createUnnamed(const std::string& directory, std::uint32_t permissions) {
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd < 0) {
        return {.value = -1, .error = errno};
    }
    return {.value = fd, .error = 0};
}

int PosixFileSystem::giveName(int fd, const std::string& path) {
    // Through /proc, which any user may do; AT_EMPTY_PATH needs a privilege
    // but serves where /proc is not mounted.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    const int viaProc = errno;
    if (viaProc == ENOENT && ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    return viaProc;
}

SysResult<int> PosixFileSystem::createExclusive(const std::string& path, std::uint32_t permissions) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd < 0) {
        return {.value = -1, .error = errno};
    }
    return {.value = fd, .error = 0};
}

SysResult<std::size_t> PosixFileSystem::write(int fd, std::span<const std::uint8_t> bytes) {
    for (;;) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n >= 0) {
            return {.value = static_cast<std::size_t>(n), .error = 0};
        }
        if (errno != EINTR) {
            return {.value = 0, .error = errno};
        }
    }
}

int PosixFileSystem::setPermissions(int fd, std::uint32_t permissions) {
    return ::fchmod(fd, static_cast<mode_t>(permissions)) == 0 ? 0 : errno;
}

int PosixFileSystem::setOwner(int fd, std::uint32_t owner, std::uint32_t group) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return errno;
    }
    const uid_t newOwner = st.st_uid == owner ? static_cast<uid_t>(-1) : static_cast<uid_t>(owner);
    const gid_t newGroup = st.st_gid == group ? static_cast<gid_t>(-1) : static_cast<gid_t>(group);
    if (newOwner == static_cast<uid_t>(-1) && newGroup == static_cast<gid_t>(-1)) {
        return 0;
    }
    return ::fchown(fd, newOwner, newGroup) == 0 ? 0 : errno;
}

int PosixFileSystem::sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int PosixFileSystem::close(int fd) {
    // After close(2) fails the descriptor is gone all the same on Linux, so
    // there is nothing to retry, only the error to report.
    return ::close(fd) == 0 ? 0 : errno;
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

namespace {

// Everything `fd` holds from its start (pread, so the descriptor's own
// position does not matter).
SysResult<std::vector<std::uint8_t>> readAll(int fd) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[8192];
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {.value = {}, .error = errno};
        }
        if (n == 0) {
            return {.value = std::move(bytes), .error = 0};
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

}  // namespace

SysResult<std::vector<std::uint8_t>> PosixFileSystem::readFile(const std::string& path) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return {.value = {}, .error = errno};
    }
    return readAll(fd.get());
}

SysResult<std::vector<std::uint8_t>> PosixFileSystem::readBack(int fd) { return readAll(fd); }

int PosixFileSystem::syncDirectory(const std::string& directory) {
    const Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        return errno;
    }
    return ::fsync(fd.get()) == 0 ? 0 : errno;
}

std::uint32_t PosixFileSystem::newFilePermissions() {
    // The umask as the kernel reports it, which reading leaves alone; where
    // /proc does not say, it is set and put back, through a mask that only
    // narrows what a file made meanwhile by another thread would get.
    std::uint32_t mask = 0;
    bool known = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (!known && std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            known = std::sscanf(line, "Umask: %o", &value) == 1;
            mask = value;
        }
        std::fclose(status);
    }
    if (!known) {
        const mode_t was = ::umask(077);
        ::umask(was);
        mask = static_cast<std::uint32_t>(was);
    }
    return 0666U & ~mask;
}

}  // namespace morv::spritefile
