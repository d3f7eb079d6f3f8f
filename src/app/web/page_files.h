// The page's files: the program's own file system (the POSIX calls of the
// safe writer, into the folder the page keeps in its browser storage), which
// tells the page about every file a save has put in place, so that the page
// keeps it across reloads, lists it and offers it as a download. A save
// makes the sprite safe: the unsaved work kept for it goes.
#pragma once

#include <string>

#include "app/web/unsaved_work.h"
#include "spritefile/file_system.h"

namespace morv::app::web {

// Where the page's own storage is mounted; the program runs in it.
inline constexpr const char* spriteFolder = "/sprites";
// Where the page puts a file the user opens (editor_page.js knows it too).
inline constexpr const char* openFolder = "/open";

class PageFiles final : public spritefile::FileSystem {
public:
    explicit PageFiles(UnsavedWork& work) : work_(work) {}

    using Status = spritefile::SysResult<spritefile::FileStatus>;
    using Bytes = spritefile::SysResult<std::vector<std::uint8_t>>;

    Status status(const std::string& path) override { return posix_.status(path); }
    spritefile::SysResult<spritefile::WriteTarget> resolveForWriting(const std::string& path) override {
        return posix_.resolveForWriting(path);
    }
    spritefile::SysResult<int> createUnnamed(const std::string& directory) override {
        return posix_.createUnnamed(directory);
    }
    int giveName(int fd, const std::string& path) override { return posix_.giveName(fd, path); }
    spritefile::SysResult<int> createExclusive(const std::string& path) override {
        return posix_.createExclusive(path);
    }
    spritefile::SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) override {
        return posix_.write(fd, bytes);
    }
    int setPermissions(int fd, std::uint32_t permissions) override { return posix_.setPermissions(fd, permissions); }
    int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
        return posix_.setOwner(fd, owner, group);
    }
    int sync(int fd) override { return posix_.sync(fd); }
    int close(int fd) override { return posix_.close(fd); }
    // The rename is the moment a save's file is whole under its name.
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override { return posix_.remove(path); }
    Bytes readFile(const std::string& path) override { return posix_.readFile(path); }
    Bytes readBack(int fd) override { return posix_.readBack(fd); }
    void syncDirectory(const std::string& directory) override { posix_.syncDirectory(directory); }

private:
    spritefile::PosixFileSystem posix_;
    UnsavedWork& work_;
};

}  // namespace morv::app::web
