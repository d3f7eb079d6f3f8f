/*
 * Saves are run in a real, freshly made directory and judged by the result they return and by what
 * is left on disk: contents, permission bits and directory entries. SafeWrite supplies that
 * directory with one old file in it, and the parameterised suites build on it to repeat one check
 * over several modes, umasks or failures. Successful saves mostly go through PosixFileSystem;
 * failures come from real obstacles on disk or from faults set in a FaultFileSystem before the
 * call. The failure table is built by failureCases() and run by a single test body. The umask and
 * the working directory belong to the whole process, so a test that changes one restores it before
 * an assertion can return early.
 */
#include "spritefile/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "spritefile/fault_file_system.h"
#include "spritefile/file_error.h"
#include "spritefile/latin1.h"
#include "spritefile/sprite_file.h"
#include "support/case_names.h"
#include "support/sprite_bytes.h"

using morv::testing::nameOf;

namespace morv::spritefile {
namespace {

namespace fs = std::filesystem;
using morv::testing::Bytes;
using morv::testing::readBytes;
using morv::testing::writeBytes;
using testing::FaultFileSystem;

// At 31 bytes this is longer than the 11 of newContent, so a save that overwrote in place without
// cutting the file would leave a visible tail.
const Bytes oldContent = {'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', ' ', 'o', 'f', ' ', 't',
                          'h', 'e', ' ', 'f', 'i', 'l', 'e', ',', ' ', 'l', 'o', 'n', 'g', 'e', 'r'};
// The last four bytes are the data and the seven before them are what writeSpriteFile puts in
// front. Tests of writeFileSafely pass all eleven, since it writes its bytes as they are.
const Bytes newContent = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x00, 0x01, 0x00};

// The mask 07777 keeps the set-user-ID, set-group-ID and sticky bits beside the nine ordinary
// ones, which modes such as 04755 need. If stat fails, the expectation records it and the zeroed
// struct gives 0.
std::uint32_t permissionsOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return static_cast<std::uint32_t>(st.st_mode) & 07777U;
}

// A directory of its own for each test, holding one old file.
class SafeWrite : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "morv-safe-write-XXXXXX").string();
        // mkdtemp replaces the X's within the buffer it is given, so the pattern must be a
        // writable string, and dir_ may be taken from it only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        writeBytes(dir_ / "sprite.spr", oldContent);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string at(const std::string& name) const { return (dir_ / name).string(); }

    // Lists hidden names too, so a temporary file left behind shows up as an extra entry. It
    // doesn't descend: a subdirectory counts as one name. A set makes comparisons independent of
    // the order in which the directory is read.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path dir_;
};

TEST_F(SafeWrite, CreatesNewFileWithExactBytes) {
    // subspan(7) passes only the four data bytes; the file must then hold all eleven, which shows
    // that the seven in front were added by the call.
    const WriteResult r = writeSpriteFile(at("new.spr"), std::span(newContent).subspan(7));
    ASSERT_TRUE(r.ok()) << r.number();
    EXPECT_EQ(readBytes(dir_ / "new.spr"), newContent);
    EXPECT_EQ(entries(), (std::set<std::string>{"new.spr", "sprite.spr"}));
}

TEST_F(SafeWrite, ReplacesLongerFileWithShorterOne) {
    // Guards the test's own premise: with an old file no longer than the new one, a leftover tail
    // could not be detected.
    ASSERT_GT(oldContent.size(), newContent.size());
    // The temporary PosixFileSystem lives until the end of this full expression, so the reference
    // stays valid throughout the save.
    const WriteResult r = writeFileSafely(*std::make_unique<PosixFileSystem>(), at("sprite.spr"), newContent);
    ASSERT_TRUE(r.ok()) << r.number();
    EXPECT_EQ(readBytes(dir_ / "sprite.spr"), newContent);
    EXPECT_EQ(entries(), (std::set<std::string>{"sprite.spr"}));
}

TEST_F(SafeWrite, NameWithoutDotGetsNoExtension) {
    PosixFileSystem posix;
    ASSERT_TRUE(writeFileSafely(posix, at("PLAIN"), newContent).ok());
    EXPECT_EQ(entries(), (std::set<std::string>{"PLAIN", "sprite.spr"}));
}

TEST_F(SafeWrite, RelativeNameLandsInWorkingDirectory) {
    // The working directory is shared by the whole process. It is put back before the first
    // assertion, because a failing ASSERT returns at once and would leave later tests inside a
    // directory that TearDown removes.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    PosixFileSystem posix;
    const WriteResult r = writeFileSafely(posix, "here.spr", newContent);
    fs::current_path(before);
    ASSERT_TRUE(r.ok()) << r.number();
    EXPECT_EQ(readBytes(dir_ / "here.spr"), newContent);
    EXPECT_EQ(entries(), (std::set<std::string>{"here.spr", "sprite.spr"}));
}

TEST_F(SafeWrite, LatinOneNameBecomesUtf8OnDisk) {
    PosixFileSystem posix;
    // The Latin-1 byte E9 becomes two bytes in UTF-8: C0 | (E9 >> 6) is C3, and 80 | (E9 & 3F) is
    // A9. The name on disk therefore has C3 A9 on both sides of the t.
    ASSERT_TRUE(writeFileSafely(posix, at(latin1ToUtf8("\xE9t\xE9.spr")), newContent).ok());
    EXPECT_TRUE(fs::exists(dir_ / "\xC3\xA9t\xC3\xA9.spr"));
}

TEST_F(SafeWrite, ShortWritesAreCarriedOn) {
    FaultFileSystem faults;
    // With at most 3 bytes taken by a write, the 11 bytes need four: 3, 3, 3 and 2. A save that
    // took the first short count for the whole would leave only 3 bytes.
    faults.writeChunk = 3;
    ASSERT_TRUE(writeFileSafely(faults, at("sprite.spr"), newContent).ok());
    EXPECT_EQ(readBytes(dir_ / "sprite.spr"), newContent);
}

TEST_F(SafeWrite, FollowsSymbolicLinkAndKeepsIt) {
    fs::create_directory(dir_ / "sub");
    // A relative link is resolved from the directory that holds it, so ../sprite.spr leads from
    // sub to the old file. Renaming over the link's own name would turn link.spr into a regular
    // file and leave sprite.spr old; the checks below rule out both.
    fs::create_symlink("../sprite.spr", dir_ / "sub" / "link.spr");
    PosixFileSystem posix;
    ASSERT_TRUE(writeFileSafely(posix, at("sub/link.spr"), newContent).ok());
    EXPECT_TRUE(fs::is_symlink(dir_ / "sub" / "link.spr"));
    EXPECT_EQ(readBytes(dir_ / "sprite.spr"), newContent);
    EXPECT_EQ(entries(), (std::set<std::string>{"sprite.spr", "sub"}));
}

// SafeWrite is already a Test, so the parameter comes in through WithParamInterface; TestWithParam
// would bring in a second Test base.
class ReplacedFilePermissions : public SafeWrite, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ReplacedFilePermissions, AreKept) {
    // chmod is not subject to the umask, so the old file has exactly the mode under test.
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), GetParam()), 0);
    PosixFileSystem posix;
    ASSERT_TRUE(writeFileSafely(posix, at("sprite.spr"), newContent).ok());
    EXPECT_EQ(permissionsOf(dir_ / "sprite.spr"), GetParam());
}

// A permission mode in octal, as chmod takes it: 0640.
template <typename Mode>
std::string modeName(const ::testing::TestParamInfo<Mode>& test) {
    std::string octal;
    // Four octal digits, highest first: 04755 shifted by 9, 6, 3 and 0 gives 4, 7, 5 and 5. The
    // fixed width keeps the leading zero of 0640, and digits alone are valid in a test name.
    for (int shift = 9; shift >= 0; shift -= 3) {
        octal += static_cast<char>('0' + ((test.param >> shift) & 7));
    }
    return octal;
}

// The last two modes carry the set-user-ID and set-group-ID bits. Writing to a file or changing
// its owner can clear these, so they survive only if the permissions are set after both steps.
INSTANTIATE_TEST_SUITE_P(Modes, ReplacedFilePermissions,
                         ::testing::Values(0640U, 0600U, 0755U, 0604U, 0620U, 04755U, 02775U), modeName<std::uint32_t>);

// A file without a write bit is read-only for every user, root included:
// the bits decide, not only what the process could get away with.
class SafeWriteReadOnly : public SafeWrite, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SafeWriteReadOnly, ReadOnlyFileIsRefused) {
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), GetParam()), 0);
    PosixFileSystem posix;
    const WriteResult r = writeFileSafely(posix, at("sprite.spr"), newContent);
    // The error code is shared with other failures, such as a directory in the way; only the
    // problem field and the reason text say that the file is read-only.
    EXPECT_EQ(r.error, FileError::pathFileAccess);
    EXPECT_EQ(r.problem, WriteProblem::readOnly);
    EXPECT_EQ(writeFailureReason(r), "the file is read-only");
    // The mode has to be compared before the chmod below changes it.
    EXPECT_EQ(permissionsOf(dir_ / "sprite.spr"), GetParam());
    EXPECT_EQ(entries(), (std::set<std::string>{"sprite.spr"}));
    ASSERT_EQ(::chmod(at("sprite.spr").c_str(), 0600), 0);  // readable again, for any user
    EXPECT_EQ(readBytes(dir_ / "sprite.spr"), oldContent);
}

// 0000 has no read bits either, and 04444 has a special bit but still no write bit: 04444 & 0222
// is 0, so it must be refused like 0444.
INSTANTIATE_TEST_SUITE_P(Modes, SafeWriteReadOnly, ::testing::Values(0444U, 0400U, 0555U, 0000U, 04444U),
                         modeName<std::uint32_t>);

class NewFilePermissions : public SafeWrite, public ::testing::WithParamInterface<mode_t> {};

TEST_P(NewFilePermissions, FollowTheUmask) {
    // The umask is process-wide and is restored before the result is asserted, so a failed save
    // can't alter the permissions of files made by later tests.
    const mode_t before = ::umask(GetParam());
    PosixFileSystem posix;
    const WriteResult r = writeFileSafely(posix, at("new.spr"), newContent);
    ::umask(before);
    ASSERT_TRUE(r.ok());
    // Worked through, 0666 less 022 is 0644, less 077 is 0600, less 002 is 0664, and a umask of 0
    // leaves 0666.
    EXPECT_EQ(permissionsOf(dir_ / "new.spr"), 0666U & ~static_cast<std::uint32_t>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Umasks, NewFilePermissions, ::testing::Values(022, 077, 002, 0),
                         [](const auto& test) { return "Umask" + modeName(test); });

// One way for a save to fail. The label becomes the test's name; arrange may set faults, change
// the directory, or both, and runs after SetUp has written the old file.
struct FailureCase {
    std::string label;
    std::string name;  // within the test directory
    std::function<void(FaultFileSystem&, const fs::path& dir)> arrange;
    FileError expected;
};

class SafeWriteFailure : public SafeWrite, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SafeWriteFailure, LeavesEverythingAsItWas) {
    const FailureCase& c = GetParam();
    FaultFileSystem faults;
    c.arrange(faults, dir_);
    // Taken after arrange, which may itself have made a directory, pipe or link; those belong to
    // the state that the failed save must leave alone.
    const auto before = entries();

    // An empty name is passed as it is, because at("") would give the test directory with a
    // trailing slash, which is a different case.
    const WriteResult r = writeFileSafely(faults, c.name.empty() ? "" : at(c.name), newContent);

    EXPECT_EQ(r.error, c.expected) << "errno " << r.systemError;
    EXPECT_FALSE(r.ok());
    // The old file is checked in every case, including those where the save was aimed at another
    // name.
    EXPECT_EQ(readBytes(dir_ / "sprite.spr"), oldContent);
    EXPECT_EQ(entries(), before);  // no temporary left, nothing new
    for (const auto& temp : faults.created) {
        EXPECT_FALSE(fs::exists(temp)) << temp;
    }
}

// For cases where the name alone makes the save fail.
void nothing(FaultFileSystem&, const fs::path&) {}

// The pointer to member lets one helper set whichever optional error field a case needs. Field and
// error are captured by value, since the lambda is stored in the table and runs long after this
// call has returned.
auto fault(std::optional<int> FaultFileSystem::*field, int e) {
    return [field, e](FaultFileSystem& f, const fs::path&) { f.*field = e; };
}

// A limit of 5 stops within the 11 bytes of newContent, a limit of 0 before the first. An error of
// 0 stands for a write that takes nothing more yet reports no errno; that must end as diskFull,
// not in an endless retry.
auto diskFullAfter(std::size_t bytes, int e) {
    return [bytes, e](FaultFileSystem& f, const fs::path&) {
        f.writeLimit = bytes;
        f.writeErrorAtLimit = e;
    };
}

// Builds the table in three parts: obstacles tied to a particular name, faults that apply to any
// target, and faults in the close or rename. The same errno can map differently by step: ENOSPC
// while creating the file is tooManyFiles, but while writing or syncing it is diskFull.
std::vector<FailureCase> failureCases() {
    std::vector<FailureCase> cases = {
        {"EmptyName", "", nothing, FileError::badFileName},
        {"MissingDirectory", "nodir/x.spr", nothing, FileError::pathNotFound},
        {"MissingDirectoryNamed", "nodir/", nothing, FileError::pathNotFound},
        {"ParentIsRegularFile", "sprite.spr/x.spr", nothing, FileError::pathNotFound},
        {"NameIsDirectory", "sub", [](FaultFileSystem&, const fs::path& dir) { fs::create_directory(dir / "sub"); },
         FileError::pathFileAccess},
        {"NameIsDirectoryWithSlash", "sub/",
         [](FaultFileSystem&, const fs::path& dir) { fs::create_directory(dir / "sub"); }, FileError::pathFileAccess},
        {"NameIsPipe", "pipe",
         [](FaultFileSystem&, const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0); },
         FileError::pathFileAccess},
        {"NameTooLong", std::string(300, 'a'), nothing, FileError::badFileName},
        {"ExistingFileReadOnly", "sprite.spr", [](FaultFileSystem& f, const fs::path&) { f.readOnlyFiles = true; },
         FileError::pathFileAccess},
        {"HardLinked", "sprite.spr",
         [](FaultFileSystem&, const fs::path& dir) { fs::create_hard_link(dir / "sprite.spr", dir / "other.spr"); },
         FileError::pathFileAccess},
        {"LinkLoop", "loop.spr",
         [](FaultFileSystem&, const fs::path& dir) {
             // The two links point at each other, so following either never reaches a file. The
             // first can be made before its target exists, as creating a symbolic link doesn't
             // check the target.
             fs::create_symlink("loop2.spr", dir / "loop.spr");
             fs::create_symlink("loop.spr", dir / "loop2.spr");
         },
         FileError::pathNotFound},
        {"OwnerCannotBeKept", "sprite.spr", fault(&FaultFileSystem::ownerError, EPERM), FileError::permissionDenied},
        {"OwnerIoError", "sprite.spr", fault(&FaultFileSystem::ownerError, EIO), FileError::pathFileAccess},
    };
    // Each injected fault, once on the existing file and once on a new name.
    const std::vector<FailureCase> faults = {
        {"LookupRefused", "", fault(&FaultFileSystem::statusError, EACCES), FileError::permissionDenied},
        {"CreateRefused", "", fault(&FaultFileSystem::createError, EACCES), FileError::permissionDenied},
        {"CreateRefusedWithoutUnnamedFiles", "",
         [](FaultFileSystem& f, const fs::path&) {
             // EOPNOTSUPP makes the save fall back to a named temporary file, so createError is
             // met on that second attempt. Another error, such as the EACCES of
             // UnnamedFileRefused, is reported and not taken as a reason to fall back.
             f.unnamedError = EOPNOTSUPP;
             f.createError = EACCES;
         },
         FileError::permissionDenied},
        {"UnnamedFileRefused", "", fault(&FaultFileSystem::unnamedError, EACCES), FileError::permissionDenied},
        {"CreateLocked", "", fault(&FaultFileSystem::createError, EPERM), FileError::permissionDenied},
        {"TooManyOpen", "", fault(&FaultFileSystem::createError, EMFILE), FileError::tooManyFiles},
        {"TooManyInSystem", "", fault(&FaultFileSystem::createError, ENFILE), FileError::tooManyFiles},
        {"NoDirectoryEntry", "", fault(&FaultFileSystem::createError, ENOSPC), FileError::tooManyFiles},
        {"ReadOnlyFileSystem", "", fault(&FaultFileSystem::createError, EROFS), FileError::pathFileAccess},
        {"DiskFullMidway", "", diskFullAfter(5, ENOSPC), FileError::diskFull},
        {"DiskFullMidwayInANamedFile", "",
         [](FaultFileSystem& f, const fs::path&) {
             f.unnamedError = EOPNOTSUPP;
             // writeErrorAtLimit keeps its default here, and the result must still be diskFull.
             f.writeLimit = 5;
         },
         FileError::diskFull},
        {"ReadBackDiffersInANamedFile", "",
         [](FaultFileSystem& f, const fs::path&) {
             f.unnamedError = EOPNOTSUPP;
             f.corruptReads = true;
         },
         FileError::pathFileAccess},
        {"RenameFailsAfterNaming", "",
         [](FaultFileSystem& f, const fs::path&) {
             // A new unnamed file is never renamed, so without this line the fault would have no
             // effect on new.spr. By the time of the rename the temporary file is complete and has
             // a name, which the failed save must remove.
             f.unnamedError = EOPNOTSUPP;
             f.renameError = EXDEV;
         },
         FileError::pathFileAccess},
        {"DiskFullAtOnce", "", diskFullAfter(0, ENOSPC), FileError::diskFull},
        {"QuotaExceeded", "", diskFullAfter(5, EDQUOT), FileError::diskFull},
        {"DiskTakesNothingMore", "", diskFullAfter(5, 0), FileError::diskFull},
        {"WriteLocked", "", diskFullAfter(5, EAGAIN), FileError::permissionDenied},
        {"WriteRefused", "", diskFullAfter(0, EACCES), FileError::permissionDenied},
        {"WriteIoError", "", diskFullAfter(5, EIO), FileError::pathFileAccess},
        {"SyncFull", "", fault(&FaultFileSystem::syncError, ENOSPC), FileError::diskFull},
        {"SyncIoError", "", fault(&FaultFileSystem::syncError, EIO), FileError::pathFileAccess},
        {"ReadBackFails", "", fault(&FaultFileSystem::readError, EIO), FileError::pathFileAccess},
        {"ReadBackDiffers", "", [](FaultFileSystem& f, const fs::path&) { f.corruptReads = true; },
         FileError::pathFileAccess},
    };
    // The empty names in the table above are placeholders filled in here: SyncFull runs on
    // sprite.spr, and SyncFullNew on new.spr.
    for (const auto& c : faults) {
        cases.push_back({c.label, "sprite.spr", c.arrange, c.expected});
        cases.push_back({c.label + "New", "new.spr", c.arrange, c.expected});
    }
    // The close and the rename come before the file is in place only where a
    // temporary file is renamed: over an existing file, or for a new one
    // without unnamed files. A new unnamed file is named straight away
    // instead, once it is whole (see FaultsOnceInPlace).
    const std::vector<FailureCase> beforeRename = {
        {"CloseIoError", "", fault(&FaultFileSystem::closeError, EIO), FileError::pathFileAccess},
        {"RenameRefused", "", fault(&FaultFileSystem::renameError, EACCES), FileError::permissionDenied},
        {"RenameBusy", "", fault(&FaultFileSystem::renameError, EBUSY), FileError::permissionDenied},
        {"RenameIoError", "", fault(&FaultFileSystem::renameError, EIO), FileError::pathFileAccess},
    };
    for (const auto& c : beforeRename) {
        cases.push_back({c.label, "sprite.spr", c.arrange, c.expected});
        cases.push_back({c.label + "NewInANamedFile", "new.spr",
                         [arrange = c.arrange](FaultFileSystem& f, const fs::path& dir) {
                             // Both settings must be in place before the save starts. The case's
                             // own arrange is held as a copy, because the vector it comes from is
                             // gone once this function returns.
                             f.unnamedError = EOPNOTSUPP;
                             arrange(f, dir);
                         },
                         c.expected});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeWriteFailure, ::testing::ValuesIn(failureCases()),
                         [](const auto& p) { return p.param.label; });

TEST_F(SafeWrite, PermissionsThatCannotBeKeptAreAFailure) {
    FaultFileSystem faults;
    // Tested apart from the shared fault table because a new unnamed file has no separate step
    // that sets permissions, so the same fault would not make that save fail.
    faults.permissionsError = EPERM;
    const WriteResult r = writeFileSafely(faults, at("sprite.spr"), newContent);
    EXPECT_EQ(r.error, FileError::permissionDenied);
    EXPECT_EQ(readBytes(dir_ / "sprite.spr"), oldContent);
    EXPECT_EQ(entries(), (std::set<std::string>{"sprite.spr"}));
}

TEST_F(SafeWrite, EmptyNameTouchesNothing) {
    FaultFileSystem faults;
    EXPECT_EQ(writeSpriteFile(faults, "", newContent).error, FileError::badFileName);
    // No file created and no byte written shows that the name is rejected before the save gets as
    // far as a temporary file.
    EXPECT_TRUE(faults.created.empty());
    EXPECT_EQ(faults.bytesWritten, 0U);
}

TEST_F(SafeWrite, DataBeyondTheLengthWordIsRefused) {
    FaultFileSystem faults;
    // One byte over the maximum is the shortest data that must be refused, and the refusal has to
    // come before a temporary file is made.
    const Bytes tooLong(maxSpriteDataLength + 1, 0);
    EXPECT_EQ(writeSpriteFile(faults, at("sprite.spr"), tooLong).error, FileError::pathFileAccess);
    EXPECT_TRUE(faults.created.empty());
    EXPECT_EQ(readBytes(dir_ / "sprite.spr"), oldContent);
}

}  // namespace
}  // namespace morv::spritefile
