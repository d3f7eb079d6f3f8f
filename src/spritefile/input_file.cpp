#include "spritefile/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace morv::spritefile {

InputFile readInputFile(const std::string& path, std::size_t limit) {
    InputFile result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.systemError = errno;
        return result;
    }
    // Room for the whole file at once where its size is known, so that a
    // large input is held once rather than in a vector grown by doubling.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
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

}  // namespace morv::spritefile
