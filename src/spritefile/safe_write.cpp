#include "spritefile/safe_write.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "spritefile/named_temp_guard.h"
#include "spritefile/path_parts.h"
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

// How a temporary file starts: no one but its owner may open it, whatever
// the umask, until it has the bits of the file it becomes.
constexpr std::uint32_t privatePermissions = 0600;

std::atomic<unsigned> tempSerial{0};
constexpr int tempAttempts = 100;
// A name made for a new file can be taken by someone else in the meantime;
// the save then starts over and replaces what is there now, as any save.
constexpr int saveAttempts = 3;

std::string tempName(const std::string& directory) {
    // Short and independent of the target's name, so a target name near the
    // length limit still has room for its temporary.
    return joinPath(directory, ".morvantilux-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(tempSerial.fetch_add(1)) + ".tmp");
}

// The new file until it is in place: closed, and removed when it has a
// name, on every way out that leaves it behind. The guard's handlers are in
// from the start, so every name it gets is made under them.
class TempFile {
public:
    explicit TempFile(FileSystem& fs) : fs_(fs) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { discard(); }

    void hold(int fd) { fd_ = fd; }
    // Gives the open file the name `path` through `makeName`.
    int name(const std::string& path, const std::function<int()>& makeName) {
        const int e = guard_.name(path, makeName);
        if (e == 0) {
            path_ = path;
        }
        return e;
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
    // In place: the name is the target's now, or the file was never a
    // temporary (a new file named straight away).
    void forget() {
        path_.clear();
        guard_.release();
    }

private:
    FileSystem& fs_;
    std::string path_;
    int fd_ = -1;
    NamedTempGuard guard_;
};

// A named temporary file beside the target, under a name no one else has.
WriteResult createNamed(FileSystem& fs, const std::string& directory, TempFile& temp) {
    for (int attempt = 0; attempt < tempAttempts; ++attempt) {
        const std::string path = tempName(directory);
        SysResult<int> created;
        const int e = temp.name(path, [&] {
            created = fs.createExclusive(path, privatePermissions);
            return created.error;
        });
        if (e == 0) {
            temp.hold(created.value);
            return {};
        }
        if (e != EEXIST) {
            return fail(pathError(e), e);
        }
    }
    return fail(FileError::tooManyFiles, EEXIST);
}

// The content, owner and permissions of the new file, synced and read back:
// everything is checked before the file takes the target's place.
WriteResult fill(FileSystem& fs, int fd, const FileStatus& existing, std::optional<std::uint32_t> newPermissions,
                 std::span<const std::uint8_t> bytes) {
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
        newPermissions = existing.permissions;
    }
    if (newPermissions) {
        if (const int e = fs.setPermissions(fd, *newPermissions); e != 0) {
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

// What one attempt at the save came to: done, failed, or a new file's name
// taken meanwhile (start over).
struct Attempt {
    WriteResult result;
    bool nameTaken = false;
};

// Once the file is in place the save has succeeded; syncing the directory
// makes it last, and its failure is told beside the success.
WriteResult inPlace(FileSystem& fs, const std::string& directory) {
    WriteResult done;
    done.directorySyncError = fs.syncDirectory(directory);
    return done;
}

// The whole named temporary closed and renamed to the target: from then on
// the target holds the new content.
Attempt closeAndRename(FileSystem& fs, TempFile& temp, const std::string& target, const std::string& directory) {
    if (const int e = temp.close(); e != 0) {
        return {fail(writeError(e), e)};
    }
    if (const int e = fs.rename(temp.path(), target); e != 0) {
        return {fail(pathError(e), e)};
    }
    temp.forget();
    return {inPlace(fs, directory)};
}

// A new file: written unnamed where the file system allows and given its
// name only when it is whole, so that nothing is ever left under a name but
// the finished file.
Attempt saveNew(FileSystem& fs, const std::string& target, const std::string& directory,
                std::span<const std::uint8_t> bytes) {
    TempFile temp(fs);
    // Made as opening the name would make it (0666 less the umask); it has
    // no name anyone could open it by until it is finished.
    const auto unnamed = fs.createUnnamed(directory, 0666);
    if (unnamed.ok()) {
        temp.hold(unnamed.value);
        if (const auto filled = fill(fs, temp.fd(), {}, std::nullopt, bytes); !filled.ok()) {
            return {filled};
        }
        const int e = fs.giveName(temp.fd(), target);
        if (e == 0) {
            // Nothing reported from here on: the file is in place. Its data
            // were synced, so a close can lose nothing.
            temp.close();
            return {inPlace(fs, directory)};
        }
        if (e == EEXIST) {
            return {{}, true};
        }
        temp.discard();  // no way to name it here (no /proc, say): a named file instead
    } else if (!unnamedUnsupported(unnamed.error)) {
        return {fail(pathError(unnamed.error), unnamed.error)};
    }
    if (const auto created = createNamed(fs, directory, temp); !created.ok()) {
        return {created};
    }
    if (const auto filled = fill(fs, temp.fd(), {}, fs.newFilePermissions(), bytes); !filled.ok()) {
        return {filled};
    }
    return closeAndRename(fs, temp, target, directory);
}

// An existing file: the new one is written beside it (unnamed where the file
// system allows, named only once it is whole) and renamed over it.
Attempt replace(FileSystem& fs, const std::string& target, const std::string& directory, const FileStatus& existing,
                std::span<const std::uint8_t> bytes) {
    TempFile temp(fs);
    bool named = false;
    const auto unnamed = fs.createUnnamed(directory, privatePermissions);
    if (unnamed.ok()) {
        temp.hold(unnamed.value);
        if (const auto filled = fill(fs, temp.fd(), existing, std::nullopt, bytes); !filled.ok()) {
            return {filled};
        }
        for (int attempt = 0; attempt < tempAttempts && !named; ++attempt) {
            const std::string path = tempName(directory);
            const int e = temp.name(path, [&] { return fs.giveName(temp.fd(), path); });
            named = e == 0;
            if (e != 0 && e != EEXIST) {
                break;  // no way to name it here (no /proc, say): a named file instead
            }
        }
        if (!named) {
            temp.discard();
        }
    } else if (!unnamedUnsupported(unnamed.error)) {
        return {fail(pathError(unnamed.error), unnamed.error)};
    }
    if (!named) {
        if (const auto created = createNamed(fs, directory, temp); !created.ok()) {
            return {created};
        }
        if (const auto filled = fill(fs, temp.fd(), existing, std::nullopt, bytes); !filled.ok()) {
            return {filled};
        }
    }
    return closeAndRename(fs, temp, target, directory);
}

// One look at the target and one save according to what is there.
Attempt saveOnce(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> bytes) {
    const auto resolved = fs.resolveForWriting(std::string(name));
    if (!resolved.ok()) {
        if (resolved.value.protectedLink) {
            return {{.error = FileError::permissionDenied,
                     .systemError = resolved.error,
                     .problem = WriteProblem::protectedLink}};
        }
        return {fail(pathError(resolved.error), resolved.error)};
    }
    const std::string& target = resolved.value.path;
    const auto [directory, base] = splitPath(target);

    // A name ending in "/" can only be a directory's.
    const auto existing = fs.status(base.empty() ? directory : target);
    if (!existing.ok()) {
        return {fail(pathError(existing.error), existing.error)};
    }
    switch (existing.value.kind) {
    case FileKind::directory: return {refuse(FileError::pathFileAccess, WriteProblem::isDirectory)};
    // Never rename over anything but a regular file.
    case FileKind::pipe: return {refuse(FileError::pathFileAccess, WriteProblem::isPipe)};
    case FileKind::device: return {refuse(FileError::pathFileAccess, WriteProblem::isDevice)};
    case FileKind::socket: return {refuse(FileError::pathFileAccess, WriteProblem::isSocket)};
    case FileKind::missing:
        if (base.empty()) {
            return {fail(FileError::pathNotFound, ENOENT)};
        }
        return saveNew(fs, target, directory, bytes);
    case FileKind::regular:
        if (!existing.value.writable) {
            return {refuse(FileError::pathFileAccess, WriteProblem::readOnly)};
        }
        if (existing.value.links > 1) {
            // A rename would part this name from the others; they are
            // not silently left with the old content.
            return {refuse(FileError::pathFileAccess, WriteProblem::hardLinks)};
        }
        return replace(fs, target, directory, existing.value, bytes);
    }
    return {fail(FileError::pathFileAccess, EINVAL)};
}

}  // namespace

WriteResult writeFileSafely(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> bytes) {
    if (name.empty()) {
        return refuse(FileError::badFileName, WriteProblem::emptyName);
    }
    if (name.find('\0') != std::string_view::npos) {
        return refuse(FileError::badFileName, WriteProblem::nulInName);
    }
    for (int attempt = 1;; ++attempt) {
        const Attempt a = saveOnce(fs, name, bytes);
        if (!a.nameTaken) {
            return a.result;
        }
        if (attempt == saveAttempts) {
            return fail(pathError(EEXIST), EEXIST);
        }
    }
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
