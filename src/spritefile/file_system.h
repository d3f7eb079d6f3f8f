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

// Where a write to a name lands (see resolveForWriting).
struct WriteTarget {
    std::string path;
    bool protectedLink = false;  // with EACCES: a link the kernel would not follow
};

enum class FileKind { missing, regular, directory, pipe, device, socket };

struct FileStatus {
    FileKind kind = FileKind::missing;
    std::uint32_t permissions = 0;  // the mode's low 12 bits
    // A regular file this process may write: one with a write permission
    // bit that the process may use. A save goes through a new file and a
    // rename, which the file's own bits do not stop, so they are asked here:
    // a read-only file is refused, not replaced, also for root.
    bool writable = true;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint64_t links = 1;  // names of the file (hard links)
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // What `path` names; a link among the directories on the way is followed.
    // A path that names nothing gives kind missing with no error; a path that
    // cannot be looked at (a component that is not a directory, say) gives
    // its errno.
    virtual SysResult<FileStatus> status(const std::string& path) = 0;

    // The name a write to `path` lands on, with no symbolic link left in it:
    // every link on the way is followed as opening `path` for writing would
    // follow it, the last one to the file it names or, when that does not
    // exist, to the name it would create. Where the kernel would refuse to
    // follow one of them (a link in a sticky directory that anyone may
    // write, owned by neither this user nor the directory's owner) the
    // answer is EACCES with protectedLink set; a loop of links gives ELOOP,
    // a missing directory on the way ENOENT.
    virtual SysResult<WriteTarget> resolveForWriting(const std::string& path) = 0;

    // A new file in `directory` that has no name yet, open for reading and
    // writing, with the permission bits `permissions` less the process's
    // umask; EOPNOTSUPP (or EISDIR, EINVAL) where the file system cannot
    // make one.
    virtual SysResult<int> createUnnamed(const std::string& directory, std::uint32_t permissions) = 0;

    // Gives the unnamed file `fd` the name `path`, failing with EEXIST if the
    // name is taken.
    virtual int giveName(int fd, const std::string& path) = 0;

    // Creates a new file for reading and writing with the permission bits
    // `permissions` less the umask, failing with EEXIST if the name is taken.
    virtual SysResult<int> createExclusive(const std::string& path, std::uint32_t permissions) = 0;

    // The permission bits a file created by opening its name would get:
    // 0666 less the process's umask.
    virtual std::uint32_t newFilePermissions() = 0;

    // Writes some of `bytes`; the count may be short, as write(2)'s may.
    virtual SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) = 0;

    virtual int setPermissions(int fd, std::uint32_t permissions) = 0;
    // Makes the file's owner and group these, changing only what differs.
    virtual int setOwner(int fd, std::uint32_t owner, std::uint32_t group) = 0;
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
    virtual SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) = 0;
    // All of the open file `fd`, read from its start.
    virtual SysResult<std::vector<std::uint8_t>> readBack(int fd) = 0;

    // Makes the entries just made in `directory` (a rename, a new name)
    // durable.
    virtual int syncDirectory(const std::string& directory) = 0;
};

// The real file system through POSIX calls.
class PosixFileSystem final : public FileSystem {
public:
    SysResult<FileStatus> status(const std::string& path) override;
    SysResult<WriteTarget> resolveForWriting(const std::string& path) override;
    SysResult<int> createUnnamed(const std::string& directory, std::uint32_t permissions) override;
    int giveName(int fd, const std::string& path) override;
    SysResult<int> createExclusive(const std::string& path, std::uint32_t permissions) override;
    std::uint32_t newFilePermissions() override;
    SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) override;
    int setPermissions(int fd, std::uint32_t permissions) override;
    int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override;
    int sync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) override;
    SysResult<std::vector<std::uint8_t>> readBack(int fd) override;
    int syncDirectory(const std::string& directory) override;
};

// Hands every operation to another file system, the real one unless another
// is given: the base of the file systems that change a few operations (a
// test's injected faults, the page's note of a saved file).
class ForwardingFileSystem : public FileSystem {
public:
    ForwardingFileSystem() : inner_(real_) {}
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}
    ForwardingFileSystem(const ForwardingFileSystem&) = delete;
    ForwardingFileSystem& operator=(const ForwardingFileSystem&) = delete;

    SysResult<FileStatus> status(const std::string& path) override { return inner_.status(innerPath(path)); }
    SysResult<WriteTarget> resolveForWriting(const std::string& path) override {
        return inner_.resolveForWriting(innerPath(path));
    }
    SysResult<int> createUnnamed(const std::string& directory, std::uint32_t permissions) override {
        return inner_.createUnnamed(innerPath(directory), permissions);
    }
    int giveName(int fd, const std::string& path) override { return inner_.giveName(fd, innerPath(path)); }
    SysResult<int> createExclusive(const std::string& path, std::uint32_t permissions) override {
        return inner_.createExclusive(innerPath(path), permissions);
    }
    std::uint32_t newFilePermissions() override { return inner_.newFilePermissions(); }
    SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) override {
        return inner_.write(fd, bytes);
    }
    int setPermissions(int fd, std::uint32_t permissions) override { return inner_.setPermissions(fd, permissions); }
    int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
        return inner_.setOwner(fd, owner, group);
    }
    int sync(int fd) override { return inner_.sync(fd); }
    int close(int fd) override { return inner_.close(fd); }
    int rename(const std::string& from, const std::string& to) override {
        return inner_.rename(innerPath(from), innerPath(to));
    }
    int remove(const std::string& path) override { return inner_.remove(innerPath(path)); }
    SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) override {
        return inner_.readFile(innerPath(path));
    }
    SysResult<std::vector<std::uint8_t>> readBack(int fd) override { return inner_.readBack(fd); }
    int syncDirectory(const std::string& directory) override { return inner_.syncDirectory(innerPath(directory)); }

protected:
    // Where a path given here lands in the inner file system: the same path
    // unless a subclass moves it. A path the inner one gave back (from
    // resolveForWriting) must come through unchanged.
    virtual std::string innerPath(const std::string& path) const { return path; }

private:
    PosixFileSystem real_;
    FileSystem& inner_;
};

}  // namespace morv::spritefile
