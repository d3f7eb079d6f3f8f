// The few file operations a safe write needs, behind an interface so that
// tests can make any of them fail (a full disk, a refused rename) on demand.
// Every operation reports failure as an errno value and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morv::spritefile {

// A value or the errno that kept it from being made.
template <typename T>
struct SysResult {
    T value{};
    int error = 0;

    bool ok() const { return error == 0; }
};

enum class FileKind { missing, regular, directory, other };

struct FileStatus {
    FileKind kind = FileKind::missing;
    std::uint32_t permissions = 0;  // the mode's low 12 bits
    // A regular file this process may open for writing. A save goes through
    // a new file and a rename, which the file's own bits do not stop, so they
    // are asked here: a read-only file is refused, not replaced.
    bool writable = true;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // What `path` names, following links. A path that names nothing gives
    // kind missing with no error; a path that cannot be looked at (a
    // component that is not a directory, say) gives its errno.
    virtual SysResult<FileStatus> status(const std::string& path) = 0;

    // The file a symbolic link finally names, when `path` is a link to an
    // existing file; otherwise `path` itself.
    virtual std::string linkTarget(const std::string& path) = 0;

    // Creates a new file for writing, failing with EEXIST if the name is
    // taken. Its permission bits are 0666 less the process's umask.
    virtual SysResult<int> createExclusive(const std::string& path) = 0;

    // Writes some of `bytes`; the count may be short, as write(2)'s may.
    virtual SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) = 0;

    virtual int setPermissions(int fd, std::uint32_t permissions) = 0;
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
    virtual SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) = 0;

    // Makes a rename in `directory` durable; a failure is not reported
    // because the rename itself has already happened.
    virtual void syncDirectory(const std::string& directory) = 0;
};

// The real file system through POSIX calls.
class PosixFileSystem final : public FileSystem {
public:
    SysResult<FileStatus> status(const std::string& path) override;
    std::string linkTarget(const std::string& path) override;
    SysResult<int> createExclusive(const std::string& path) override;
    SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) override;
    int setPermissions(int fd, std::uint32_t permissions) override;
    int sync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) override;
    void syncDirectory(const std::string& directory) override;
};

}  // namespace morv::spritefile
