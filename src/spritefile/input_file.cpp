#include "spritefile/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morv::spritefile {

namespace {

FileKind kindOf(mode_t mode) {
    return S_ISREG(mode)                    ? FileKind::regular
           : S_ISDIR(mode)                  ? FileKind::directory
           : S_ISFIFO(mode)                 ? FileKind::pipe
           : S_ISCHR(mode) || S_ISBLK(mode) ? FileKind::device
                                            : FileKind::socket;
}

InputFile refused(int systemError, FileKind kind) {
    InputFile result;
    result.systemError = systemError;
    result.kind = kind;
    return result;
}

}  // namespace

InputFile readInputFile(const std::string& path, std::size_t limit) {
    // Looked at before it is opened, so that a device is not opened at all
    // (opening some does something), and opened without waiting, so that a
    // pipe put in its place meanwhile does not block; the open file is the
    // one that counts.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return refused(errno, FileKind::regular);
    }
    if (!S_ISREG(st.st_mode)) {
        return refused(0, kindOf(st.st_mode));
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return refused(errno, FileKind::regular);
    }
    const bool looked = ::fstat(fd, &st) == 0;
    InputFile result = looked ? refused(0, kindOf(st.st_mode)) : refused(errno, FileKind::regular);
    if (!result.ok()) {
        ::close(fd);
        return result;
    }
    // Room for the whole file at once where its size is known, so that a
    // large input is held once rather than in a vector grown by doubling.
    if (st.st_size > 0) {
        result.bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
    }
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.systemError = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        if (result.bytes.size() + static_cast<std::size_t>(n) > limit) {
            result.tooLarge = true;
            break;
        }
        result.bytes.insert(result.bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (!result.ok()) {
        result.bytes.clear();
    }
    return result;
}

std::string cannotBeRead(const InputFile& input) {
    std::string why = "cannot be read: ";
    switch (input.kind) {
    case FileKind::regular:
    case FileKind::missing: return why + std::strerror(input.systemError);
    // As reading it would say: the words every reader of a directory gives.
    case FileKind::directory: return why + std::strerror(EISDIR);
    case FileKind::pipe: return why + "it is a named pipe, not a regular file";
    case FileKind::device: return why + "it is a device, not a regular file";
    case FileKind::socket: return why + "it is a socket, not a regular file";
    }
    return why;
}

}  // namespace morv::spritefile
