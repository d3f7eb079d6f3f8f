// The real file system with failures on demand: each field, when set, makes
// the matching operation fail the way a full disk, a refused rename or a
// failing drive would. Everything else goes through to the real files, so a
// test sees what a failure left behind on disk.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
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
    // Creating the temporary file fails, unnamed or named alike.
    std::optional<int> createError;
    // Only the unnamed file fails (EOPNOTSUPP: a file system without one).
    std::optional<int> unnamedError;
    std::optional<int> giveNameError;
    std::optional<int> permissionsError;
    std::optional<int> ownerError;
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

    // Called before each write and before the rename: a test stops the
    // process there to send it a signal.
    std::function<void()> beforeWrite;
    std::function<void()> beforeRename;

    std::vector<std::string> created;  // every name a temporary file was given
    std::size_t unnamedCreated = 0;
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
    SysResult<WriteTarget> resolveForWriting(const std::string& path) override { return real_.resolveForWriting(path); }
    SysResult<int> createUnnamed(const std::string& directory) override {
        if (unnamedError || createError) {
            return {.value = -1, .error = unnamedError ? *unnamedError : *createError};
        }
        auto result = real_.createUnnamed(directory);
        unnamedCreated += result.ok() ? 1 : 0;
        return result;
    }
    int giveName(int fd, const std::string& path) override {
        if (giveNameError) {
            return *giveNameError;
        }
        const int e = real_.giveName(fd, path);
        if (e == 0) {
            created.push_back(path);
        }
        return e;
    }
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
        if (beforeWrite) {
            beforeWrite();
        }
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
    int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
        return ownerError ? *ownerError : real_.setOwner(fd, owner, group);
    }
    int sync(int fd) override { return syncError ? *syncError : real_.sync(fd); }
    int close(int fd) override {
        const int e = real_.close(fd);
        return closeError ? *closeError : e;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (beforeRename) {
            beforeRename();
        }
        return renameError ? *renameError : real_.rename(from, to);
    }
    int remove(const std::string& path) override { return real_.remove(path); }
    SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) override {
        return readError ? SysResult<std::vector<std::uint8_t>>{.value = {}, .error = *readError}
                         : spoilt(real_.readFile(path));
    }
    SysResult<std::vector<std::uint8_t>> readBack(int fd) override {
        return readError ? SysResult<std::vector<std::uint8_t>>{.value = {}, .error = *readError}
                         : spoilt(real_.readBack(fd));
    }
    void syncDirectory(const std::string& directory) override { real_.syncDirectory(directory); }

private:
    SysResult<std::vector<std::uint8_t>> spoilt(SysResult<std::vector<std::uint8_t>> result) const {
        if (corruptReads && !result.value.empty()) {
            result.value.back() ^= 0x01;
        }
        return result;
    }

    PosixFileSystem real_;
};

}  // namespace morv::spritefile::testing
