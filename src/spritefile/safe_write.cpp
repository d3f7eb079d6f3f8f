#include "spritefile/safe_write.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "spritefile/named_temp_guard.h"
#include "spritefile/sprite_file.h"

namespace morv::spritefile {

namespace {

// How each refusal of the file system reads in the message table. Looking a
// name up and creating it share the path errors; writing adds the full disk.
FileError pathError(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP: return FileError::pathNotFound;
    case ENAMETOOLONG: return FileError::badFileName;
    case EACCES:
    case EPERM:
    case EBUSY: return FileError::permissionDenied;
    case EMFILE:
    case ENFILE:
    case ENOSPC:  // no inode or directory block for one more entry
    case EDQUOT:
    case EMLINK: return FileError::tooManyFiles;
    default: return FileError::pathFileAccess;  // EROFS, EISDIR, EIO, ...
    }
}

FileError writeError(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileError::diskFull;
    case EACCES:
    case EPERM:
    case EAGAIN: return FileError::permissionDenied;  // a locked file
    default: return FileError::pathFileAccess;
    }
}

WriteResult fail(FileError error, int systemError) { return {.error = error, .systemError = systemError}; }
WriteResult refuse(FileError error, WriteProblem problem) { return {.error = error, .problem = problem}; }

// The errors of a file system that cannot make an unnamed file; older
// kernels take O_TMPFILE for O_DIRECTORY and answer EISDIR.
bool unnamedUnsupported(int e) { return e == EOPNOTSUPP || e == EISDIR || e == EINVAL || e == ENOSYS; }

// The directory that holds `path` and the last component of it.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::atomic<unsigned> tempSerial{0};
constexpr int tempAttempts = 100;

std::string tempName(const std::string& directory) {
    // Short and independent of the target's name, so a target name near the
    // length limit still has room for its temporary.
    const std::string name =
        ".morvantilux-" + std::to_string(::getpid()) + "-" + std::to_string(tempSerial.fetch_add(1)) + ".tmp";
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The temporary file until it has been renamed: closed, and removed when it
// has a name, on every way out that leaves it behind. While it has a name,
// an ending signal removes it too.
class TempFile {
public:
    explicit TempFile(FileSystem& fs) : fs_(fs) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { discard(); }

    // The file open as `fd`, named `path` (empty while it has no name).
    void hold(int fd, std::string path) {
        fd_ = fd;
        named(std::move(path));
    }
    void named(std::string path) {
        path_ = std::move(path);
        if (!path_.empty()) {
            guard_.emplace(path_);
        }
    }
    void discard() {
        if (fd_ >= 0) {
            fs_.close(std::exchange(fd_, -1));
        }
        if (!path_.empty()) {
            fs_.remove(path_);
            forget();
        }
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close() { return fs_.close(std::exchange(fd_, -1)); }
    // Renamed: the name is the target's now.
    void forget() {
        path_.clear();
        if (guard_) {
            guard_->release();
            guard_.reset();
        }
    }

private:
    FileSystem& fs_;
    std::string path_;
    int fd_ = -1;
    std::optional<NamedTempGuard> guard_;
};

// A named temporary file beside the target, under a name no one else has.
WriteResult createNamed(FileSystem& fs, const std::string& directory, TempFile& temp) {
    SysResult<int> created;
    std::string path;
    for (int attempt = 0; attempt < tempAttempts; ++attempt) {
        path = tempName(directory);
        created = fs.createExclusive(path);
        if (created.error != EEXIST) {
            break;
        }
    }
    if (!created.ok()) {
        return fail(pathError(created.error), created.error);
    }
    temp.hold(created.value, path);
    return {};
}

// The content, owner and permissions of the new file, synced and read back.
WriteResult fill(FileSystem& fs, int fd, const FileStatus& existing, std::span<const std::uint8_t> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const auto written = fs.write(fd, bytes.subspan(done));
        if (!written.ok()) {
            return fail(writeError(written.error), written.error);
        }
        if (written.value == 0) {
            return fail(FileError::diskFull, ENOSPC);  // the disk took fewer bytes than were written
        }
        done += written.value;
    }
    if (existing.kind == FileKind::regular) {
        // After the bytes, since a write by anyone but root clears the
        // set-ID bits, and the owner before the bits for the same reason.
        if (const int e = fs.setOwner(fd, existing.owner, existing.group); e != 0) {
            if (e == EPERM) {
                return refuse(FileError::permissionDenied,
                              existing.owner != ::geteuid() ? WriteProblem::ownerNotKept : WriteProblem::groupNotKept);
            }
            return fail(writeError(e), e);
        }
        if (const int e = fs.setPermissions(fd, existing.permissions); e != 0) {
            return fail(writeError(e), e);
        }
    }
    if (const int e = fs.sync(fd); e != 0) {
        return fail(writeError(e), e);
    }
    const auto back = fs.readBack(fd);
    if (!back.ok()) {
        return fail(FileError::pathFileAccess, back.error);
    }
    if (!std::equal(back.value.begin(), back.value.end(), bytes.begin(), bytes.end())) {
        return refuse(FileError::pathFileAccess, WriteProblem::readBackDiffers);
    }
    return {};
}

// The new file, written and checked, under a name beside the target: made
// unnamed where the file system allows and named only now, for the rename,
// so that a process killed while writing leaves nothing behind.
WriteResult prepare(FileSystem& fs, const std::string& directory, const FileStatus& existing,
                    std::span<const std::uint8_t> bytes, TempFile& temp) {
    const auto unnamed = fs.createUnnamed(directory);
    if (unnamed.ok()) {
        temp.hold(unnamed.value, "");
        if (const auto filled = fill(fs, temp.fd(), existing, bytes); !filled.ok()) {
            return filled;
        }
        for (int attempt = 0; attempt < tempAttempts; ++attempt) {
            const std::string path = tempName(directory);
            const int e = fs.giveName(temp.fd(), path);
            if (e == 0) {
                temp.named(path);
                return {};
            }
            if (e != EEXIST) {
                break;  // no way to name it here (no /proc, say): a named file instead
            }
        }
        temp.discard();
    } else if (!unnamedUnsupported(unnamed.error)) {
        return fail(pathError(unnamed.error), unnamed.error);
    }
    if (const auto created = createNamed(fs, directory, temp); !created.ok()) {
        return created;
    }
    return fill(fs, temp.fd(), existing, bytes);
}

}  // namespace

WriteResult writeFileSafely(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> bytes) {
    if (name.empty()) {
        return refuse(FileError::badFileName, WriteProblem::emptyName);
    }
    if (name.find('\0') != std::string_view::npos) {
        return refuse(FileError::badFileName, WriteProblem::nulInName);
    }
    const auto resolved = fs.resolveForWriting(std::string(name));
    if (!resolved.ok()) {
        if (resolved.value.protectedLink) {
            return {.error = FileError::permissionDenied,
                    .systemError = resolved.error,
                    .problem = WriteProblem::protectedLink};
        }
        return fail(pathError(resolved.error), resolved.error);
    }
    const std::string& target = resolved.value.path;
    const auto [directory, base] = splitPath(target);

    // A name ending in "/" can only be a directory's.
    const auto existing = fs.status(base.empty() ? directory : target);
    if (!existing.ok()) {
        return fail(pathError(existing.error), existing.error);
    }
    switch (existing.value.kind) {
    case FileKind::directory: return refuse(FileError::pathFileAccess, WriteProblem::isDirectory);
    // Never rename over anything but a regular file.
    case FileKind::pipe: return refuse(FileError::pathFileAccess, WriteProblem::isPipe);
    case FileKind::device: return refuse(FileError::pathFileAccess, WriteProblem::isDevice);
    case FileKind::socket: return refuse(FileError::pathFileAccess, WriteProblem::isSocket);
    case FileKind::missing:
        if (base.empty()) {
            return fail(FileError::pathNotFound, ENOENT);
        }
        break;
    case FileKind::regular:
        if (!existing.value.writable) {
            return refuse(FileError::pathFileAccess, WriteProblem::readOnly);
        }
        if (existing.value.links > 1) {
            // A rename would part this name from the others; they are
            // not silently left with the old content.
            return refuse(FileError::pathFileAccess, WriteProblem::hardLinks);
        }
        break;
    }

    TempFile temp(fs);
    if (const auto prepared = prepare(fs, directory, existing.value, bytes, temp); !prepared.ok()) {
        return prepared;
    }
    if (const int e = temp.close(); e != 0) {
        return fail(writeError(e), e);
    }
    if (const int e = fs.rename(temp.path(), target); e != 0) {
        return fail(pathError(e), e);
    }
    temp.forget();
    fs.syncDirectory(directory);
    const auto back = fs.readFile(target);
    if (!back.ok()) {
        if (back.error == EACCES) {
            // A file its owner may write but not read (mode 0200) cannot be
            // opened by name again; its content was read back through the
            // open file before the rename.
            return {};
        }
        return fail(FileError::pathFileAccess, back.error);
    }
    if (!std::equal(back.value.begin(), back.value.end(), bytes.begin(), bytes.end())) {
        return refuse(FileError::pathFileAccess, WriteProblem::readBackDiffers);
    }
    return {};
}

WriteResult writeSpriteFile(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> data) {
    if (name.empty()) {
        return refuse(FileError::badFileName, WriteProblem::emptyName);
    }
    if (data.size() > maxSpriteDataLength) {
        // The length word cannot say it; no save of the editor's sizes gets here.
        return {.error = FileError::pathFileAccess, .systemError = EFBIG, .problem = WriteProblem::tooLong};
    }
    return writeFileSafely(fs, name, encodeSpriteFile(data));
}

WriteResult writeSpriteFile(std::string_view name, std::span<const std::uint8_t> data) {
    PosixFileSystem fs;
    return writeSpriteFile(fs, name, data);
}

}  // namespace morv::spritefile
