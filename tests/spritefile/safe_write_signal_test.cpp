// A save interrupted by a signal in the middle of its write or just before
// its rename: the old file stays whole and no temporary file is left, for
// the unnamed temporary file and for the named one of file systems without
// O_TMPFILE alike.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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
using testing::Interrupted;
using testing::Interruption;
using testing::StopAt;

const Bytes oldContent = {'o', 'l', 'd'};
const Bytes newContent(5000, 0x5A);

bool hasTemporary(const std::set<std::string>& names) {
    for (const auto& n : names) {
        if (n.starts_with(".morvantilux-")) {
            return true;
        }
    }
    return false;
}

struct SignalCase {
    std::string label;
    Interruption how;
    bool namedWhileStopped;  // a temporary file has a name at the stop
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.label; }

class InterruptedSave : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override { std::ofstream(dir.path / "sprite.spr", std::ios::binary).write("old", 3); }
    TempDir dir;
};

TEST_P(InterruptedSave, LeavesTheOldFileAndNoTemporary) {
    const SignalCase& c = GetParam();
    const bool unnamed = testing::unnamedFilesWork(dir.path);
    if (c.how.signal == SIGKILL && !unnamed) {
        GTEST_SKIP() << "no O_TMPFILE here: kill -9 leaves the named temporary file";
    }
    const std::string target = dir.file("sprite.spr");
    const Interrupted r = testing::interruptSave(c.how, dir.path, [&](testing::FaultFileSystem& f) {
        return writeFileSafely(f, target, newContent).ok() ? 0 : 1;
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(hasTemporary(r.entriesWhileStopped), c.namedWhileStopped || !unnamed);
    EXPECT_EQ(r.endSignal, c.how.signal);
    EXPECT_EQ(testing::entriesOf(dir.path), (std::set<std::string>{"sprite.spr"}));
    EXPECT_EQ(readBytes(dir.path / "sprite.spr"), oldContent);
}

std::vector<SignalCase> signalCases() {
    std::vector<SignalCase> cases;
    for (const auto& [name, signal] : {std::pair{"Term", SIGTERM}, {"Int", SIGINT}, {"Hup", SIGHUP}}) {
        const std::string n = name;
        cases.push_back({n + "InWrite", {StopAt::write, false, signal}, false});
        cases.push_back({n + "BeforeRename", {StopAt::rename, false, signal}, true});
        cases.push_back({n + "InWriteOfNamedFile", {StopAt::write, true, signal}, true});
        cases.push_back({n + "BeforeRenameOfNamedFile", {StopAt::rename, true, signal}, true});
    }
    // kill -9 leaves no handler a chance: only the unnamed file is safe from it.
    cases.push_back({"KillInWrite", {StopAt::write, false, SIGKILL}, false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSave, ::testing::ValuesIn(signalCases()),
                         [](const auto& p) { return p.param.label; });

std::atomic<int> ownHandlerCalls{0};
void ownHandler(int) { ownHandlerCalls.fetch_add(1); }

// A program that handles SIGTERM itself (a window host that turns it into a
// quit request) keeps its handler: it is called, the save carries on and
// finishes, and the handler is the program's again afterwards.
TEST(InterruptedSaveWithOwnHandler, GoesToTheHandlerAndTheSaveFinishes) {
    TempDir dir;
    std::ofstream(dir.path / "sprite.spr", std::ios::binary).write("old", 3);
    const std::string target = dir.file("sprite.spr");
    for (const bool named : {false, true}) {
        const Interrupted r =
            testing::interruptSave({StopAt::write, named, SIGTERM}, dir.path, [&](testing::FaultFileSystem& f) {
                struct sigaction own {};
                own.sa_handler = ownHandler;
                ::sigemptyset(&own.sa_mask);
                ::sigaction(SIGTERM, &own, nullptr);
                const bool saved = writeFileSafely(f, target, newContent).ok();
                struct sigaction after {};
                ::sigaction(SIGTERM, nullptr, &after);
                const bool restored = after.sa_handler == ownHandler;
                return saved && restored && ownHandlerCalls == 1 ? 0 : 1;
            });
        ASSERT_TRUE(r.stopped);
        EXPECT_EQ(r.endSignal, 0);
        EXPECT_EQ(r.exitCode, 0) << (named ? "named" : "unnamed");
        EXPECT_EQ(testing::entriesOf(dir.path), (std::set<std::string>{"sprite.spr"}));
        EXPECT_EQ(readBytes(dir.path / "sprite.spr"), newContent);
    }
}

// Outside a save the signals are the program's as before.
TEST(SignalsAfterASave, AreAsTheyWere) {
    TempDir dir;
    struct sigaction before[3]{};
    const int signals[3] = {SIGTERM, SIGINT, SIGHUP};
    for (int k = 0; k < 3; ++k) {
        ::sigaction(signals[k], nullptr, &before[k]);
    }
    PosixFileSystem posix;
    testing::FaultFileSystem named;
    named.unnamedError = EOPNOTSUPP;
    ASSERT_TRUE(writeFileSafely(posix, dir.file("a.spr"), newContent).ok());
    ASSERT_TRUE(writeFileSafely(named, dir.file("b.spr"), newContent).ok());
    for (int k = 0; k < 3; ++k) {
        struct sigaction now {};
        ::sigaction(signals[k], nullptr, &now);
        EXPECT_EQ(now.sa_handler, before[k].sa_handler) << signals[k];
        EXPECT_EQ(now.sa_flags & SA_SIGINFO, before[k].sa_flags & SA_SIGINFO) << signals[k];
    }
}

}  // namespace
}  // namespace morv::spritefile
