// The order of a save's calls, what a failure after the file is in place
// may say, and who may read a temporary file while it is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "spritefile/fault_file_system.h"
#include "spritefile/interrupted_write.h"
#include "spritefile/safe_write.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"

namespace morv::spritefile {
namespace {

namespace fs = std::filesystem;
using morv::testing::Bytes;
using morv::testing::readBytes;
using morv::testing::TempDir;
using morv::testing::writeBytes;
using testing::FaultFileSystem;

const Bytes oldContent = {'o', 'l', 'd'};
const Bytes newContent(300, 0x5A);

// Where a save goes: over an existing file or to a new name, through an
// unnamed file or, as on a file system without O_TMPFILE, a named one.
struct Route {
    std::string label;
    bool existing;
    bool namedOnly;
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.label; }

const std::vector<Route> routes = {
    {"Replacing", true, false},
    {"ReplacingThroughANamedFile", true, true},
    {"New", false, false},
    {"NewThroughANamedFile", false, true},
};

class SaveRoute : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        if (GetParam().existing) {
            writeBytes(dir.path / "sprite.spr", oldContent);
        }
        if (GetParam().namedOnly) {
            faults.unnamedError = EOPNOTSUPP;
        } else if (!testing::unnamedFilesWork(dir.path)) {
            GTEST_SKIP() << "no O_TMPFILE where the tests write";
        }
    }
    WriteResult save() { return writeFileSafely(faults, dir.file("sprite.spr"), newContent); }

    TempDir dir;
    FaultFileSystem faults;
};

// The data are written, synced and read back before the file gets a name
// anyone sees; the temporary is closed before the rename; the directory is
// synced only once the file is in place, and nothing comes after that.
TEST_P(SaveRoute, CallsComeInTheirOrder) {
    using Calls = std::vector<std::string>;
    const Route& r = GetParam();
    const Calls expected =
        r.existing && !r.namedOnly ? Calls{"resolveForWriting", "status",         "createUnnamed", "write",
                                           "setOwner",          "setPermissions", "sync",          "readBack",
                                           "giveName",          "close",          "rename",        "syncDirectory"}
        : r.existing
            ? Calls{"resolveForWriting", "status", "createUnnamed", "createExclusive", "write",  "setOwner",
                    "setPermissions",    "sync",   "readBack",      "close",           "rename", "syncDirectory"}
        : !r.namedOnly ? Calls{"resolveForWriting", "status",   "createUnnamed", "write",        "sync",
                               "readBack",          "giveName", "close",         "syncDirectory"}
                       : Calls{"resolveForWriting",  "status", "createUnnamed",  "createExclusive",
                               "newFilePermissions", "write",  "setPermissions", "sync",
                               "readBack",           "close",  "rename",         "syncDirectory"};
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(faults.calls, expected);
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
}

// Once the file is in place the save has succeeded, whatever fails after
// it; only the directory's sync is told, beside the success, and it does not
// claim that the old content is kept.
TEST_P(SaveRoute, FaultsOnceInPlaceDoNotUndoTheSuccess) {
    for (const int e : {EIO, EMFILE, ENOSPC, EOPNOTSUPP}) {
        FaultFileSystem once;
        once.unnamedError = faults.unnamedError;
        once.errorOnceInPlace = e;
        const WriteResult r = writeFileSafely(once, dir.file("sprite.spr"), newContent);
        EXPECT_TRUE(r.ok()) << std::strerror(e) << ": " << r.number();
        EXPECT_EQ(r.directorySyncError, e);
        const std::string warning = directorySyncWarning(r);
        EXPECT_TRUE(warning.starts_with("saved, but its directory could not be synced")) << warning;
        EXPECT_EQ(warning.find("old"), std::string::npos) << warning;
        EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
        EXPECT_EQ(testing::entriesOf(dir.path), (std::set<std::string>{"sprite.spr"}));
    }
}

TEST_P(SaveRoute, ASuccessfulDirectorySyncLeavesNothingToTell) {
    const WriteResult r = save();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.directorySyncError, 0);
    EXPECT_EQ(directorySyncWarning(r), "");
}

// Whoever may read the target, a temporary file that has a name is its
// owner's alone while the new bytes go into it.
TEST_P(SaveRoute, ANamedTemporaryIsTheOwnersAloneWhileWritten) {
    if (GetParam().existing) {
        ASSERT_EQ(::chmod(dir.file("sprite.spr").c_str(), 0644), 0);
    }
    std::vector<std::uint32_t> modes;
    faults.beforeCall = [&](std::string_view call) {
        if (call != "write") {
            return;
        }
        for (const auto& entry : fs::directory_iterator(dir.path)) {
            struct stat st {};
            if (entry.path().filename().string().starts_with(".morvantilux-") &&
                ::stat(entry.path().c_str(), &st) == 0) {
                modes.push_back(st.st_mode & 0777U);
            }
        }
    };
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(modes, GetParam().namedOnly ? std::vector<std::uint32_t>{0600U} : std::vector<std::uint32_t>{});
    for (const std::uint32_t asked : faults.createdPermissions) {
        // Only a new file's unnamed one, which no one can open by a name,
        // is made as opening the name would make it.
        EXPECT_EQ(asked, !GetParam().existing && !GetParam().namedOnly ? 0666U : 0600U);
    }
}

TEST_P(SaveRoute, ANewFileGetsTheUmasksBitsAndAReplacedOneKeepsItsOwn) {
    if (GetParam().existing) {
        ASSERT_EQ(::chmod(dir.file("sprite.spr").c_str(), 0640), 0);
    }
    const mode_t before = ::umask(027);
    const WriteResult r = save();
    ::umask(before);
    ASSERT_TRUE(r.ok());
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("sprite.spr").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777U, 0640U);  // 0666 less 027, or the old file's 0640
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        const mode_t was = ::umask(mask);
        const std::string name = dir.file("fresh" + std::to_string(mask) + ".spr");
        FaultFileSystem fresh;
        fresh.unnamedError = faults.unnamedError;
        const bool saved = writeFileSafely(fresh, name, newContent).ok();
        ::umask(was);
        ASSERT_TRUE(saved);
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777U, 0666U & ~static_cast<std::uint32_t>(mask)) << "umask " << mask;
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, SaveRoute, ::testing::ValuesIn(routes), [](const auto& p) { return p.param.label; });

// A new file's name taken by someone else between the look and the naming:
// the save starts over and replaces what is there now, as any save would.
TEST(SaveOfANewFile, WhoseNameIsTakenMeanwhileReplacesTheNewcomer) {
    TempDir dir;
    if (!testing::unnamedFilesWork(dir.path)) {
        GTEST_SKIP() << "no O_TMPFILE where the tests write";
    }
    FaultFileSystem faults;
    bool once = false;
    faults.beforeCall = [&](std::string_view call) {
        if (call == "giveName" && !once) {
            once = true;
            writeBytes(dir.path / "sprite.spr", oldContent);
        }
    };
    ASSERT_TRUE(writeFileSafely(faults, dir.file("sprite.spr"), newContent).ok());
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
    EXPECT_EQ(std::count(faults.calls.begin(), faults.calls.end(), "rename"), 1);
    EXPECT_EQ(testing::entriesOf(dir.path), (std::set<std::string>{"sprite.spr"}));
}

}  // namespace
}  // namespace morv::spritefile
