// What a save does to a file's owner, its hard links and the symbolic links
// that lead to it, on the real file system. Staging another user's file
// needs root (the test user chowns to the spare uid 65534); those tests say
// so and skip themselves elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "spritefile/fault_file_system.h"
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

constexpr uid_t spareUser = 65534;
constexpr uid_t secondSpareUser = 65533;

const Bytes oldContent = {'o', 'l', 'd'};
const Bytes newContent = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

struct stat statOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class SaveKeeps : public ::testing::Test {
protected:
    void SetUp() override {
        // World-searchable, so the spare users of the tests reach it.
        ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
        writeBytes(dir.path / "sprite.spr", oldContent);
    }
    static bool root() { return ::geteuid() == 0; }
    std::string at(const std::string& name) const { return dir.file(name); }

    TempDir dir;
    PosixFileSystem posix;
};

TEST_F(SaveKeeps, AnotherUsersFileKeepsItsOwnerGroupAndMode) {
    if (!root()) {
        GTEST_SKIP() << "staging another user's file needs root";
    }
    ASSERT_EQ(::chown(at("sprite.spr").c_str(), spareUser, spareUser), 0);
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), 0600), 0);
    ASSERT_TRUE(writeFileSafely(posix, at("sprite.spr"), newContent).ok());
    const struct stat st = statOf(dir.path / "sprite.spr");
    EXPECT_EQ(st.st_uid, spareUser);
    EXPECT_EQ(st.st_gid, spareUser);
    EXPECT_EQ(st.st_mode & 07777, 0600U);
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
}

TEST_F(SaveKeeps, SetIdBitsSurviveTheChangeOfOwner) {
    if (!root()) {
        GTEST_SKIP() << "staging another user's file needs root";
    }
    ASSERT_EQ(::chown(at("sprite.spr").c_str(), spareUser, spareUser), 0);
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), 06750), 0);
    ASSERT_TRUE(writeFileSafely(posix, at("sprite.spr"), newContent).ok());
    EXPECT_EQ(statOf(dir.path / "sprite.spr").st_mode & 07777, 06750U);
}

// Run as a user who may write another user's file (its mode lets anyone)
// in a directory anyone may write, but may not give it away: the save says
// so and leaves the file alone, rather than making it the writer's own.
TEST_F(SaveKeeps, AFileWhoseOwnerCannotBeKeptIsRefused) {
    if (!root()) {
        GTEST_SKIP() << "staging two other users needs root";
    }
    ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
    ASSERT_EQ(::chown(at("sprite.spr").c_str(), spareUser, spareUser), 0);
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), 0666), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(secondSpareUser) != 0 || ::setuid(secondSpareUser) != 0) {
            ::_exit(10);
        }
        PosixFileSystem asUser;
        const WriteResult r = writeFileSafely(asUser, at("sprite.spr"), newContent);
        ::_exit(r.problem == WriteProblem::ownerNotKept && r.error == FileError::permissionDenied ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), oldContent);
    EXPECT_EQ(statOf(dir.path / "sprite.spr").st_uid, spareUser);
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"sprite.spr"}));
}

// A file its owner may write but not read (mode 0200): the new content is
// read back through the open file before the rename, and the save succeeds.
TEST_F(SaveKeeps, AWriteOnlyFileOfTheUsersOwnIsReplacedAndTheSaveSucceeds) {
    if (!root()) {
        GTEST_SKIP() << "run as root, the test saves as another user (root may read any file)";
    }
    ASSERT_EQ(::chown(dir.path.c_str(), spareUser, spareUser), 0);
    ASSERT_EQ(::chown(at("sprite.spr").c_str(), spareUser, spareUser), 0);
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), 0200), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(spareUser) != 0 || ::setuid(spareUser) != 0) {
            ::_exit(10);
        }
        PosixFileSystem asUser;
        ::_exit(writeFileSafely(asUser, at("sprite.spr"), newContent).ok() ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
    EXPECT_EQ(statOf(dir.path / "sprite.spr").st_mode & 07777, 0200U);
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"sprite.spr"}));
}

TEST_F(SaveKeeps, AFileWithOtherHardLinksIsRefusedAndEveryNameKeepsItsContent) {
    fs::create_hard_link(dir.path / "sprite.spr", dir.path / "other.spr");
    const WriteResult r = writeFileSafely(posix, at("sprite.spr"), newContent);
    EXPECT_EQ(r.error, FileError::pathFileAccess);
    EXPECT_EQ(r.problem, WriteProblem::hardLinks);
    EXPECT_EQ(writeFailureReason(r), "it has other hard links, which would go on naming the old content");
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), oldContent);
    EXPECT_EQ(readBytes(dir.path / "other.spr"), oldContent);
    EXPECT_EQ(statOf(dir.path / "sprite.spr").st_ino, statOf(dir.path / "other.spr").st_ino);
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"other.spr", "sprite.spr"}));
}

TEST_F(SaveKeeps, ADanglingLinkGetsItsTargetCreated) {
    fs::create_directory(dir.path / "sub");
    fs::create_symlink("../made.spr", dir.path / "sub" / "link.spr");
    ASSERT_TRUE(writeFileSafely(posix, at("sub/link.spr"), newContent).ok());
    EXPECT_TRUE(fs::is_symlink(dir.path / "sub" / "link.spr"));
    EXPECT_EQ(readBytes(dir.path / "made.spr"), newContent);
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"made.spr", "sprite.spr", "sub"}));
    EXPECT_EQ(entries(dir.path / "sub"), (std::set<std::string>{"link.spr"}));
}

TEST_F(SaveKeeps, AChainOfLinksIsFollowedToItsEnd) {
    fs::create_symlink("sprite.spr", dir.path / "first.spr");
    fs::create_symlink(dir.path / "first.spr", dir.path / "second.spr");
    ASSERT_TRUE(writeFileSafely(posix, at("second.spr"), newContent).ok());
    EXPECT_TRUE(fs::is_symlink(dir.path / "first.spr"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "second.spr"));
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
}

// Links in a sticky directory that anyone may write, as /tmp is: who owns the
// link decides whether a save follows it, as it decides for the kernel.
struct StickyCase {
    std::string label;
    uid_t linkOwner;  // the writer is root, the directory root's
    bool followed;
};

void PrintTo(const StickyCase& c, std::ostream* os) { *os << c.label; }

class StickyDirectoryLink : public SaveKeeps, public ::testing::WithParamInterface<StickyCase> {};

TEST_P(StickyDirectoryLink, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (!root()) {
        GTEST_SKIP() << "planting another user's link needs root";
    }
    const StickyCase& c = GetParam();
    fs::create_directory(dir.path / "shared");
    ASSERT_EQ(::chmod((dir.path / "shared").c_str(), 01777), 0);
    const fs::path link = dir.path / "shared" / "planted.spr";
    fs::create_symlink(dir.path / "sprite.spr", link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    const WriteResult r = writeFileSafely(posix, link.string(), newContent);
    EXPECT_EQ(r.ok(), c.followed) << writeFailureReason(r);
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), c.followed ? newContent : oldContent);
    EXPECT_TRUE(fs::is_symlink(link));
    if (!c.followed) {
        EXPECT_EQ(r.error, FileError::permissionDenied);
        EXPECT_EQ(r.problem, WriteProblem::protectedLink);
    }
    // Where the kernel guards such links, it agrees.
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int guarded = 0;
    if (setting >> guarded && guarded == 1) {
        const int fd = ::open(link.c_str(), O_WRONLY | O_APPEND);
        EXPECT_EQ(fd >= 0, c.followed);
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, StickyDirectoryLink,
                         ::testing::Values(StickyCase{"TheWritersOwn", 0, true},
                                           StickyCase{"AnotherUsers", spareUser, false}),
                         [](const auto& p) { return p.param.label; });

// The same rule for a link that is a directory on the way, not the last
// part of the name: another user's shared/dirlink -> victim must not let a
// save of shared/dirlink/precious.spr replace the victim's file.
struct ComponentCase {
    std::string label;
    uid_t linkOwner;
    uid_t directoryOwner;
    bool sticky;
    bool throughOwnLink;  // the sticky directory itself reached through a link of the writer's
    bool followed;
};

void PrintTo(const ComponentCase& c, std::ostream* os) { *os << c.label; }

class LinkOnTheWay : public SaveKeeps, public ::testing::WithParamInterface<ComponentCase> {};

TEST_P(LinkOnTheWay, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (!root()) {
        GTEST_SKIP() << "planting another user's link needs root";
    }
    const ComponentCase& c = GetParam();
    fs::create_directory(dir.path / "victim");
    writeBytes(dir.path / "victim" / "precious.spr", oldContent);
    fs::create_directory(dir.path / "shared");
    ASSERT_EQ(::chown((dir.path / "shared").c_str(), c.directoryOwner, c.directoryOwner), 0);
    ASSERT_EQ(::chmod((dir.path / "shared").c_str(), c.sticky ? 01777 : 0777), 0);
    const fs::path link = dir.path / "shared" / "dirlink";
    fs::create_symlink(dir.path / "victim", link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    fs::create_symlink("shared", dir.path / "way");
    const std::string name = at(std::string(c.throughOwnLink ? "way" : "shared") + "/dirlink/precious.spr");

    const WriteResult r = writeFileSafely(posix, name, newContent);
    EXPECT_EQ(r.ok(), c.followed) << writeFailureReason(r);
    EXPECT_EQ(readBytes(dir.path / "victim" / "precious.spr"), c.followed ? newContent : oldContent);
    EXPECT_EQ(entries(dir.path / "victim"), (std::set<std::string>{"precious.spr"}));
    if (!c.followed) {
        EXPECT_EQ(r.error, FileError::permissionDenied);
        EXPECT_EQ(r.problem, WriteProblem::protectedLink);
    }
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int guarded = 0;
    if (setting >> guarded && guarded == 1) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND);
        EXPECT_EQ(fd >= 0, c.followed);
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LinkOnTheWay,
    ::testing::Values(ComponentCase{"AnotherUsersInAStickyDirectory", spareUser, 0, true, false, false},
                      ComponentCase{"AnotherUsersInAStickyDirectoryReachedThroughALink", spareUser, 0, true, true,
                                    false},
                      ComponentCase{"TheWritersOwn", 0, 0, true, false, true},
                      ComponentCase{"TheDirectoryOwners", spareUser, spareUser, true, false, true},
                      ComponentCase{"AnotherUsersOutsideStickyDirectories", spareUser, 0, false, false, true}),
    [](const auto& p) { return p.param.label; });

TEST_F(SaveKeeps, ALinkOfTheStickyDirectorysOwnerIsFollowed) {
    if (!root()) {
        GTEST_SKIP() << "staging the directory's owner needs root";
    }
    fs::create_directory(dir.path / "shared");
    ASSERT_EQ(::chown((dir.path / "shared").c_str(), spareUser, spareUser), 0);
    ASSERT_EQ(::chmod((dir.path / "shared").c_str(), 01777), 0);
    const fs::path link = dir.path / "shared" / "owners.spr";
    fs::create_symlink(dir.path / "sprite.spr", link);
    ASSERT_EQ(::lchown(link.c_str(), spareUser, spareUser), 0);
    ASSERT_TRUE(writeFileSafely(posix, link.string(), newContent).ok());
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
}

// A link anywhere else is followed whoever owns it, as the kernel does.
TEST_F(SaveKeeps, AnotherUsersLinkOutsideStickyDirectoriesIsFollowed) {
    if (!root()) {
        GTEST_SKIP() << "planting another user's link needs root";
    }
    const fs::path link = dir.path / "theirs.spr";
    fs::create_symlink("sprite.spr", link);
    ASSERT_EQ(::lchown(link.c_str(), spareUser, spareUser), 0);
    ASSERT_TRUE(writeFileSafely(posix, link.string(), newContent).ok());
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
}

// Where a name lands, worked out part by part as the kernel looks it up:
// ".." after a link is the parent of where the link led, not of the link.
TEST_F(SaveKeeps, ANameLandsWhereTheKernelWouldPutIt) {
    fs::create_directories(dir.path / "sub" / "deeper");
    fs::create_symlink("sub/deeper", dir.path / "dirlink");
    fs::create_symlink("../sprite.spr", dir.path / "sub" / "up.spr");
    fs::create_symlink("missing/x.spr", dir.path / "broken.spr");
    fs::create_symlink(dir.path / "sub", dir.path / "absolute");
    struct Case {
        std::string name;
        std::string lands;  // within the directory; empty when refused
        int error;
    };
    const Case cases[] = {
        {"sprite.spr", "sprite.spr", 0},
        {"sub/up.spr", "sprite.spr", 0},
        {"dirlink/../x.spr", "sub/x.spr", 0},
        {"dirlink/./x.spr", "sub/deeper/x.spr", 0},
        {"absolute/deeper/../up.spr", "sprite.spr", 0},
        {"sub//deeper///x.spr", "sub/deeper/x.spr", 0},
        {"sub/deeper/", "sub/deeper/", 0},
        {"dirlink/.", "sub/deeper/", 0},
        {"sprite.spr/", "", ENOTDIR},
        {"sprite.spr/x.spr", "", ENOTDIR},
        {"nodir/x.spr", "", ENOENT},
        {"broken.spr", "", ENOENT},  // its link leads into a directory that is not there
    };
    for (const Case& c : cases) {
        const auto r = posix.resolveForWriting(at(c.name));
        EXPECT_EQ(r.error, c.error) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(r.value.path, at(c.lands)) << c.name;
        }
    }
    // A relative name stays relative to the working directory.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path / "sub");
    const auto relative = posix.resolveForWriting("up.spr");
    const auto above = posix.resolveForWriting("../dirlink/x.spr");
    fs::current_path(before);
    EXPECT_EQ(relative.value.path, "../sprite.spr");
    EXPECT_EQ(above.value.path, "../sub/deeper/x.spr");
}

// Without O_TMPFILE the named temporary file does the same work.
TEST_F(SaveKeeps, TheNamedTemporaryFileKeepsOwnerAndModeToo) {
    if (!root()) {
        GTEST_SKIP() << "staging another user's file needs root";
    }
    ASSERT_EQ(::chown(at("sprite.spr").c_str(), spareUser, spareUser), 0);
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), 0640), 0);
    FaultFileSystem faults;
    faults.unnamedError = EOPNOTSUPP;
    ASSERT_TRUE(writeFileSafely(faults, at("sprite.spr"), newContent).ok());
    EXPECT_EQ(faults.unnamedCreated, 0U);
    EXPECT_EQ(faults.created.size(), 1U);
    const struct stat st = statOf(dir.path / "sprite.spr");
    EXPECT_EQ(st.st_uid, spareUser);
    EXPECT_EQ(st.st_mode & 07777, 0640U);
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"sprite.spr"}));
}

}  // namespace
}  // namespace morv::spritefile
