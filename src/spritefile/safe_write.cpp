#include "spritefile/safe_write.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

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

// The directory that holds `path` and the last component of it.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string tempName(const std::string& directory, unsigned serial) {
    // Short and independent of the target's name, so a target name near the
    // length limit still has room for its temporary.
    std::string name = ".morvantilux-" + std::to_string(::getpid()) + "-" + std::to_string(serial) + ".tmp";
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The temporary file until it has been renamed: closed and removed on every
// way out that leaves it behind.
class TempFile {
public:
    TempFile(FileSystem& fs, std::string path, int fd) : fs_(fs), path_(std::move(path)), fd_(fd) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) {
            fs_.close(fd_);
        }
        if (!renamed_) {
            fs_.remove(path_);
        }
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close() { return fs_.close(std::exchange(fd_, -1)); }
    void markRenamed() { renamed_ = true; }

private:
    FileSystem& fs_;
    std::string path_;
    int fd_;
    bool renamed_ = false;
};

std::atomic<unsigned> tempSerial{0};
constexpr int tempAttempts = 100;

}  // namespace

WriteResult writeFileSafely(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> bytes) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return fail(FileError::badFileName, 0);
    }
    const std::string target = fs.linkTarget(std::string(name));
    const auto [directory, base] = splitPath(target);

    // A name ending in "/" can only be a directory's.
    const auto existing = fs.status(base.empty() ? directory : target);
    if (!existing.ok()) {
        return fail(pathError(existing.error), existing.error);
    }
    switch (existing.value.kind) {
        case FileKind::directory: return fail(FileError::pathFileAccess, EISDIR);
        case FileKind::other: return fail(FileError::pathFileAccess, 0);  // never rename over a device
        case FileKind::missing:
            if (base.empty()) {
                return fail(FileError::pathNotFound, ENOENT);
            }
            break;
        case FileKind::regular:
            if (!existing.value.writable) {
                return fail(FileError::pathFileAccess, EACCES);  // read-only
            }
            break;
    }

    SysResult<int> created;
    std::string tempPath;
    for (int attempt = 0; attempt < tempAttempts; ++attempt) {
        tempPath = tempName(directory, tempSerial.fetch_add(1));
        created = fs.createExclusive(tempPath);
        if (created.error != EEXIST) {
            break;
        }
    }
    if (!created.ok()) {
        return fail(pathError(created.error), created.error);
    }
    TempFile temp(fs, tempPath, created.value);

    if (existing.value.kind == FileKind::regular) {
        if (const int e = fs.setPermissions(temp.fd(), existing.value.permissions); e != 0) {
            return fail(writeError(e), e);
        }
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const auto written = fs.write(temp.fd(), bytes.subspan(done));
        if (!written.ok()) {
            return fail(writeError(written.error), written.error);
        }
        if (written.value == 0) {
            return fail(FileError::diskFull, ENOSPC);  // the disk took fewer bytes than were written
        }
        done += written.value;
    }
    if (const int e = fs.sync(temp.fd()); e != 0) {
        return fail(writeError(e), e);
    }
    if (const int e = temp.close(); e != 0) {
        return fail(writeError(e), e);
    }
    // Checked before the rename, so a copy that did not come out right never
    // takes the old file's place.
    const auto sameBytes = [&](const std::string& path) -> WriteResult {
        const auto back = fs.readFile(path);
        if (!back.ok()) {
            return fail(FileError::pathFileAccess, back.error);
        }
        if (back.value.size() != bytes.size() || !std::equal(bytes.begin(), bytes.end(), back.value.begin())) {
            return fail(FileError::pathFileAccess, EIO);
        }
        return {};
    };
    if (const auto check = sameBytes(temp.path()); !check.ok()) {
        return check;
    }
    if (const int e = fs.rename(temp.path(), target); e != 0) {
        return fail(pathError(e), e);
    }
    temp.markRenamed();
    fs.syncDirectory(directory);
    return sameBytes(target);
}

WriteResult writeSpriteFile(FileSystem& fs, std::string_view name, std::span<const std::uint8_t> data) {
    if (name.empty()) {
        return fail(FileError::badFileName, 0);
    }
    if (data.size() > maxSpriteDataLength) {
        // The length word cannot say it; no save of the editor's sizes gets here.
        return fail(FileError::pathFileAccess, EFBIG);
    }
    return writeFileSafely(fs, name, encodeSpriteFile(data));
}

WriteResult writeSpriteFile(std::string_view name, std::span<const std::uint8_t> data) {
    PosixFileSystem fs;
    return writeSpriteFile(fs, name, data);
}

}  // namespace morv::spritefile
