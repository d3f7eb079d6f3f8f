#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "spritefile/file_system.h"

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
    result.kind = S_ISREG(st.st_mode)   ? FileKind::regular
                  : S_ISDIR(st.st_mode) ? FileKind::directory
                                        : FileKind::other;
    if (result.kind == FileKind::regular) {
        result.writable = ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    }
    return {.value = result, .error = 0};
}

std::string PosixFileSystem::linkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

SysResult<int> PosixFileSystem::createExclusive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

SysResult<std::vector<std::uint8_t>> PosixFileSystem::readFile(const std::string& path) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return {.value = {}, .error = errno};
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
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

void PosixFileSystem::syncDirectory(const std::string& directory) {
    const Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

}  // namespace morv::spritefile
