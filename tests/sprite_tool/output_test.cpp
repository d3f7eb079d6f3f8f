// Outputs the tool will not replace, each told in one sentence that names
// the file and the reason, and outputs whose writing a signal cuts short.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "spritefile/file_error.h"
#include "spritefile/interrupted_write.h"
#include "spritefile/sprite_file.h"
#include "tool_fixture.h"

namespace morv::spritetool::testing {
namespace {

namespace fs = std::filesystem;

struct RefusedCase {
    std::string label;
    std::function<void(const fs::path& dir)> arrange;  // makes out.spr what it is
    std::string reason;
};

// GoogleTest calls this overload when it prints a parameter. Without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class RefusedOutput : public ToolTest, public ::testing::WithParamInterface<RefusedCase> {};

// The input is a sound 1 by 1 PNG in a default colour, so the state of out.spr is the one thing
// that can stop the run.
TEST_P(RefusedOutput, IsNamedWithItsReasonAndLeftAlone) {
    const RefusedCase& c = GetParam();
    put("in.png", rgbaPng(1, 1, {defaultColours[2]}));
    c.arrange(dir_);
    // Taken after arrange, which adds names of its own: for HardLinked the list holds in.png,
    // other.spr and out.spr. A temporary file left by the refused run would make the later
    // comparison fail.
    const auto before = entries();
    const ToolRun r = run({"frompng", at("in.png"), at("out.spr")});
    EXPECT_EQ(r.code, ExitCode::outputFailed);
    EXPECT_EQ(r.err, "morvantilux-sprite: cannot write " + at("out.spr") + ": " + c.reason + "\n");
    EXPECT_EQ(entries(), before);
}

// Round brackets matter here: they give 40 bytes of 0x33, where braces would give a list of two
// bytes.
const Bytes oldOutput(40, 0x33);

// Each label becomes part of a test name, so it must be unique and hold only letters and digits.
// In LinkLoop the target is relative to the directory of the link, so out.spr points at itself and
// following it never ends.
INSTANTIATE_TEST_SUITE_P(
    Outputs, RefusedOutput,
    ::testing::Values(
        RefusedCase{"ReadOnly",
                    [](const fs::path& d) {
                        // The temporary stream closes at the end of this statement, so the content
                        // is written before the mode changes.
                        std::ofstream(d / "out.spr") << "old";
                        // permissions replaces the whole mode by default, which leaves 0440:
                        // nobody has a write bit.
                        fs::permissions(d / "out.spr", fs::perms::owner_read | fs::perms::group_read);
                    },
                    "the file is read-only"},
        RefusedCase{"HardLinked",
                    [](const fs::path& d) {
                        std::ofstream(d / "out.spr") << "old";
                        // out.spr now has a link count of 2. Putting a new file under that name
                        // would leave other.spr on the old content.
                        fs::create_hard_link(d / "out.spr", d / "other.spr");
                    },
                    "it has other hard links, which would go on naming the old content"},
        RefusedCase{"NamedPipe", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "out.spr").c_str(), 0644), 0); },
                    "it is a named pipe, and only a regular file can be replaced"},
        RefusedCase{"Directory", [](const fs::path& d) { fs::create_directory(d / "out.spr"); }, "it is a directory"},
        RefusedCase{"LinkLoop", [](const fs::path& d) { fs::create_symlink("out.spr", d / "out.spr"); },
                    "its path goes through too many symbolic links"}),
    [](const auto& p) { return p.param.label; });

// The messages say each thing once and count in words that agree.
TEST_F(ToolTest, AReasonIsNotSaidTwice) {
    put("in.png", rgbaPng(1, 1, {defaultColours[2]}));
    spritefile::testing::FaultFileSystem refusing;
    // The error is set in the file system object, so the refusal does not depend on the rights of
    // the user running the tests.
    refusing.createError = EACCES;
    const ToolRun r = run(refusing, {"frompng", at("in.png"), at("out.spr")});
    EXPECT_EQ(r.err, "morvantilux-sprite: cannot write " + at("out.spr") + ": permission denied\n");
}

// A count of 1 is the one that needs "byte" in the singular.
TEST_F(ToolTest, OneByteIsOneByte) {
    put("one.spr", {0xFD});
    const ToolRun r = run({"info", at("one.spr")});
    EXPECT_EQ(r.err, "morvantilux-sprite: " + at("one.spr") +
                         ": not a sprite file: the file has 1 byte, fewer than the 7 of a sprite file's header\n");
}

// An output in place is written: whatever fails after that (the drive
// failing, every descriptor used up) does not make the command report a
// failure, and a failed sync of the directory is a warning beside success.
TEST_F(ToolTest, AnOutputInPlaceIsWrittenWhateverFailsAfterIt) {
    put("in.png", rgbaPng(2, 2, std::vector<Rgba8>(4, defaultColours[4])));
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(20, 20, patternPixel)));
    // With existing false the first faulted run must create the output; with true it finds the one
    // the clean run left.
    for (const bool existing : {false, true}) {
        for (const auto& args : std::vector<std::vector<std::string>>{{"frompng", at("in.png"), at("out.spr")},
                                                                      {"topng", at("a.spr"), at("out.png")}}) {
            // A run without faults supplies the reference bytes for the faulted runs below.
            const ToolRun clean = run(args);
            ASSERT_EQ(clean.code, ExitCode::success) << clean.err;
            // args holds full paths while get takes a name inside the test directory, so the file
            // name is cut out of the path.
            const Bytes expected = get(fs::path(args[2]).filename().string());
            if (!existing) {
                fs::remove(args[2]);
            }
            for (const int e : {EIO, EMFILE, ENOSPC, EOPNOTSUPP}) {
                // A new object for each run arms the fault again and carries nothing over from the
                // run before.
                spritefile::testing::FaultFileSystem faults;
                faults.errorOnceInPlace = e;
                const ToolRun r = run(faults, args);
                EXPECT_EQ(r.code, ExitCode::success) << args[0] << ": " << r.err;
                // Only the text in brackets differs between the four errors, and it comes from
                // writeFailureReason so that the wording is not repeated here.
                EXPECT_EQ(r.err, "morvantilux-sprite: warning: " + args[2] +
                                     ": saved, but its directory could not be synced (" +
                                     spritefile::writeFailureReason(
                                         {.error = spritefile::FileError::pathFileAccess, .systemError = e}) +
                                     "), so a system crash soon after could still undo the save\n");
                EXPECT_EQ(get(fs::path(args[2]).filename().string()), expected) << args[0];
            }
        }
    }
    // After 4 clean and 16 faulted runs only the two inputs and two outputs may remain, so no run
    // may leave a temporary file.
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.spr", "in.png", "out.png", "out.spr"}));
}

// frompng and topng stopped in the middle of writing their output and sent
// a signal: the old output stays, and nothing else is left.
class InterruptedOutput : public ToolTest, public ::testing::WithParamInterface<spritefile::testing::Interruption> {};

TEST_P(InterruptedOutput, LeavesTheOldOutputAndNoTemporary) {
    // SIGKILL cannot be caught, so no clean-up code runs. Only a file that never had a name
    // disappears with its process.
    if (GetParam().signal == SIGKILL && !spritefile::testing::unnamedFilesWork(dir_)) {
        GTEST_SKIP() << "no O_TMPFILE here: kill -9 leaves the named temporary file";
    }
    put("in.png", rgbaPng(2, 2, std::vector<Rgba8>(4, defaultColours[4])));
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(20, 20, patternPixel)));
    put("out.spr", oldOutput);
    put("out.png", oldOutput);
    const auto before = entries();
    for (const auto& args : std::vector<std::vector<std::string>>{{"frompng", at("in.png"), at("out.spr")},
                                                                  {"topng", at("a.spr"), at("out.png")}}) {
        // Inside the lambda fs is the file system handed in by interruptSave and hides the
        // std::filesystem alias of that name.
        const auto r = spritefile::testing::interruptSave(
            GetParam(), dir_, [&](spritefile::FileSystem& fs) { return static_cast<int>(run(fs, args).code); });
        // Shows that the run did reach the chosen stopping point; without it the checks below
        // could speak of a run that was never interrupted.
        EXPECT_TRUE(r.stopped) << args[0];
        EXPECT_EQ(r.endSignal, GetParam().signal) << args[0];
        EXPECT_EQ(entries(), before) << args[0];
    }
    // entries() compares names only, so the content of both old outputs is checked separately.
    EXPECT_EQ(get("out.spr"), oldOutput);
    EXPECT_EQ(get("out.png"), oldOutput);
}

// The middle value is namedOnly. SIGKILL is paired only with false, because a named temporary file
// would outlive the killed process.
INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedOutput,
    ::testing::Values(spritefile::testing::Interruption{spritefile::testing::StopAt::write, false, SIGTERM},
                      spritefile::testing::Interruption{spritefile::testing::StopAt::write, true, SIGINT},
                      spritefile::testing::Interruption{spritefile::testing::StopAt::rename, true, SIGHUP},
                      spritefile::testing::Interruption{spritefile::testing::StopAt::rename, false, SIGTERM},
                      spritefile::testing::Interruption{spritefile::testing::StopAt::write, false, SIGKILL}),
    [](const auto& p) {
        const auto& how = p.param;
        const std::string signal = how.signal == SIGTERM  ? "Term"
                                   : how.signal == SIGINT ? "Int"
                                   : how.signal == SIGHUP ? "Hup"
                                                          : "Kill";
        // For example, write, true and SIGINT give IntInWriteOfNamedFile, while rename, false and
        // SIGTERM give TermBeforeRename.
        return signal + (how.stopAt == spritefile::testing::StopAt::write ? "InWrite" : "BeforeRename") +
               (how.namedOnly ? "OfNamedFile" : "");
    });

}  // namespace
}  // namespace morv::spritetool::testing
