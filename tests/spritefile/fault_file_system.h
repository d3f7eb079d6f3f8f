// The real file system with failures on demand: each field, when set, makes
// the matching operation fail the way a full disk, a refused rename or a
// failing drive would. Everything else goes through to the real files, so a
// test sees what a failure left behind on disk.
#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "spritefile/file_system.h"

namespace morv::spritefile::testing {

class FaultFileSystem final : public FileSystem {
public:
    std::optional<int> statusError;
    // Every regular file reads as one this process may not write, as a
    // read-only file does for anyone but root.
    bool readOnlyFiles = false;
    std::optional<int> createError;
    std::optional<int> permissionsError;
    // Writes go through until this many bytes have been taken in all...
    std::optional<std::size_t> writeLimit;
    // ...and then fail with this errno, or take 0 bytes when it is 0.
    int writeErrorAtLimit = ENOSPC;
    // Each write takes at most this many bytes, as a disk near full may.
    std::optional<std::size_t> writeChunk;
    std::optional<int> syncError;
    std::optional<int> closeError;
    std::optional<int> renameError;
    std::optional<int> readError;
    bool corruptReads = false;

    std::vector<std::string> created;  // every path createExclusive made
    std::size_t bytesWritten = 0;

    SysResult<FileStatus> status(const std::string& path) override {
        if (statusError) {
            return {.value = {}, .error = *statusError};
        }
        auto result = real_.status(path);
        if (readOnlyFiles && result.value.kind == FileKind::regular) {
            result.value.writable = false;
        }
        return result;
    }
    std::string linkTarget(const std::string& path) override { return real_.linkTarget(path); }
    SysResult<int> createExclusive(const std::string& path) override {
        if (createError) {
            return {.value = -1, .error = *createError};
        }
        auto result = real_.createExclusive(path);
        if (result.ok()) {
            created.push_back(path);
        }
        return result;
    }
    SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) override {
        if (writeChunk && bytes.size() > *writeChunk) {
            bytes = bytes.first(*writeChunk);
        }
        if (writeLimit) {
            const std::size_t room = *writeLimit > bytesWritten ? *writeLimit - bytesWritten : 0;
            if (room == 0) {
                return {.value = 0, .error = writeErrorAtLimit};
            }
            if (bytes.size() > room) {
                bytes = bytes.first(room);
            }
        }
        auto result = real_.write(fd, bytes);
        bytesWritten += result.value;
        return result;
    }
    int setPermissions(int fd, std::uint32_t permissions) override {
        return permissionsError ? *permissionsError : real_.setPermissions(fd, permissions);
    }
    int sync(int fd) override { return syncError ? *syncError : real_.sync(fd); }
    int close(int fd) override {
        const int e = real_.close(fd);
        return closeError ? *closeError : e;
    }
    int rename(const std::string& from, const std::string& to) override {
        return renameError ? *renameError : real_.rename(from, to);
    }
    int remove(const std::string& path) override { return real_.remove(path); }
    SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) override {
        if (readError) {
            return {.value = {}, .error = *readError};
        }
        auto result = real_.readFile(path);
        if (corruptReads && !result.value.empty()) {
            result.value.back() ^= 0x01;
        }
        return result;
    }
    void syncDirectory(const std::string& directory) override { real_.syncDirectory(directory); }

private:
    PosixFileSystem real_;
};

}  // namespace morv::spritefile::testing
