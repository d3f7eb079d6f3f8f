// The page's files: the program's own file system (the POSIX calls of the
// safe writer, into the folder the page keeps in its browser storage), which
// tells the page about every file a save has put in place, so that the page
// keeps it across reloads, lists it and offers it as a download.
#pragma once

#include <string>

#include "spritefile/file_system.h"

namespace morv::platform::web {

// Where the page's own storage is mounted; the program runs in it.
inline constexpr const char* kSpriteFolder = "/sprites";

class PageFiles final : public spritefile::FileSystem {
public:
    spritefile::SysResult<spritefile::FileStatus> status(const std::string& path) override { return posix_.status(path); }
    std::string linkTarget(const std::string& path) override { return posix_.linkTarget(path); }
    spritefile::SysResult<int> createExclusive(const std::string& path) override { return posix_.createExclusive(path); }
    spritefile::SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) override {
        return posix_.write(fd, bytes);
    }
    int setPermissions(int fd, std::uint32_t permissions) override { return posix_.setPermissions(fd, permissions); }
    int sync(int fd) override { return posix_.sync(fd); }
    int close(int fd) override { return posix_.close(fd); }
    // The rename is the moment a save's file is whole under its name.
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override { return posix_.remove(path); }
    spritefile::SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) override {
        return posix_.readFile(path);
    }
    void syncDirectory(const std::string& directory) override { posix_.syncDirectory(directory); }

private:
    spritefile::PosixFileSystem posix_;
};

}  // namespace morv::platform::web
