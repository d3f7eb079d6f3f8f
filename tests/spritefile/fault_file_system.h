// The real file system with failures on demand: each field, when set, makes
// the matching operation fail the way a full disk, a refused rename or a
// failing drive would. Everything else goes through to the real files, so a
// test sees what a failure left behind on disk. Every call is noted by name,
// in order, and a test may stop the process before any of them.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spritefile/file_system.h"
#include "spritefile/path_parts.h"

namespace morv::spritefile::testing {

class FaultFileSystem final : public ForwardingFileSystem {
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
    std::optional<int> directorySyncError;
    bool corruptReads = false;
    // Once the new file is in place (renamed over the target, or a new file
    // given its name), every later call fails with this errno.
    std::optional<int> errorOnceInPlace;

    // Called before each call with its name ("write", "rename", ...), and
    // after each that went through to the real file system: a test stops
    // the process there to send it a signal.
    std::function<void(std::string_view call)> beforeCall;
    std::function<void(std::string_view call)> afterCall;

    std::vector<std::string> calls;                 // every call, by name, in order
    std::vector<std::string> created;               // every name a temporary file was given
    std::vector<std::uint32_t> createdPermissions;  // the bits each new file was asked for
    std::size_t unnamedCreated = 0;
    std::size_t bytesWritten = 0;

    SysResult<FileStatus> status(const std::string& path) override {
        if (const auto e = fault("status", statusError)) {
            return {.value = {}, .error = *e};
        }
        auto result = ForwardingFileSystem::status(path);
        done("status");
        if (readOnlyFiles && result.value.kind == FileKind::regular) {
            result.value.writable = false;
        }
        return result;
    }
    SysResult<WriteTarget> resolveForWriting(const std::string& path) override {
        if (const auto e = fault("resolveForWriting", std::nullopt)) {
            return {.value = {}, .error = *e};
        }
        return done("resolveForWriting", ForwardingFileSystem::resolveForWriting(path));
    }
    SysResult<int> createUnnamed(const std::string& directory, std::uint32_t permissions) override {
        if (const auto e = fault("createUnnamed", unnamedError ? unnamedError : createError)) {
            return {.value = -1, .error = *e};
        }
        auto result = done("createUnnamed", ForwardingFileSystem::createUnnamed(directory, permissions));
        if (result.ok()) {
            ++unnamedCreated;
            createdPermissions.push_back(permissions);
        }
        return result;
    }
    int giveName(int fd, const std::string& path) override {
        if (const auto e = fault("giveName", giveNameError)) {
            return *e;
        }
        const int e = done("giveName", ForwardingFileSystem::giveName(fd, path));
        if (e == 0) {
            created.push_back(path);
            inPlace_ = !splitPath(path).name.starts_with(".morvantilux-");  // a new file named straight away
        }
        return e;
    }
    SysResult<int> createExclusive(const std::string& path, std::uint32_t permissions) override {
        if (const auto e = fault("createExclusive", createError)) {
            return {.value = -1, .error = *e};
        }
        auto result = done("createExclusive", ForwardingFileSystem::createExclusive(path, permissions));
        if (result.ok()) {
            created.push_back(path);
            createdPermissions.push_back(permissions);
        }
        return result;
    }
    std::uint32_t newFilePermissions() override {
        note("newFilePermissions");
        return done("newFilePermissions", ForwardingFileSystem::newFilePermissions());
    }
    SysResult<std::size_t> write(int fd, std::span<const std::uint8_t> bytes) override {
        if (const auto e = fault("write", std::nullopt)) {
            return {.value = 0, .error = *e};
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
        auto result = done("write", ForwardingFileSystem::write(fd, bytes));
        bytesWritten += result.value;
        return result;
    }
    int setPermissions(int fd, std::uint32_t permissions) override {
        const auto e = fault("setPermissions", permissionsError);
        return e ? *e : done("setPermissions", ForwardingFileSystem::setPermissions(fd, permissions));
    }
    int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
        const auto e = fault("setOwner", ownerError);
        return e ? *e : done("setOwner", ForwardingFileSystem::setOwner(fd, owner, group));
    }
    int sync(int fd) override {
        const auto e = fault("sync", syncError);
        return e ? *e : done("sync", ForwardingFileSystem::sync(fd));
    }
    int close(int fd) override {
        // The descriptor is gone whatever close says, as on Linux.
        const auto e = fault("close", closeError);
        const int real = done("close", ForwardingFileSystem::close(fd));
        return e ? *e : real;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (const auto e = fault("rename", renameError)) {
            return *e;
        }
        const int e = done("rename", ForwardingFileSystem::rename(from, to));
        inPlace_ = e == 0;
        return e;
    }
    int remove(const std::string& path) override {
        const auto e = fault("remove", std::nullopt);
        return e ? *e : done("remove", ForwardingFileSystem::remove(path));
    }
    SysResult<std::vector<std::uint8_t>> readFile(const std::string& path) override {
        if (const auto e = fault("readFile", readError)) {
            return {.value = {}, .error = *e};
        }
        return spoilt(done("readFile", ForwardingFileSystem::readFile(path)));
    }
    SysResult<std::vector<std::uint8_t>> readBack(int fd) override {
        if (const auto e = fault("readBack", readError)) {
            return {.value = {}, .error = *e};
        }
        return spoilt(done("readBack", ForwardingFileSystem::readBack(fd)));
    }
    int syncDirectory(const std::string& directory) override {
        const auto e = fault("syncDirectory", directorySyncError);
        return e ? *e : done("syncDirectory", ForwardingFileSystem::syncDirectory(directory));
    }

private:
    void note(std::string_view call) {
        calls.emplace_back(call);
        if (beforeCall) {
            beforeCall(call);
        }
    }
    void done(std::string_view call) {
        if (afterCall) {
            afterCall(call);
        }
    }
    template <typename Result>
    Result done(std::string_view call, Result result) {
        done(call);
        return result;
    }
    // Notes the call and gives the error it is to fail with, if any.
    std::optional<int> fault(std::string_view call, std::optional<int> error) {
        note(call);
        if (inPlace_ && errorOnceInPlace) {
            return errorOnceInPlace;
        }
        return error;
    }
    SysResult<std::vector<std::uint8_t>> spoilt(SysResult<std::vector<std::uint8_t>> result) const {
        if (corruptReads && !result.value.empty()) {
            result.value.back() ^= 0x01;
        }
        return result;
    }

    bool inPlace_ = false;
};

}  // namespace morv::spritefile::testing
