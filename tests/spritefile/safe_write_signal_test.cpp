// A save interrupted by a signal in the middle of its write or just before
// its rename: the old file stays whole and no temporary file is left, for
// the unnamed temporary file and for the named one of file systems without
// O_TMPFILE alike.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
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

// A save stopped before and after each of its calls in turn and sent a
// signal. A signal a handler can catch leaves the target whole, old or new,
// and no temporary file, wherever it comes. kill -9 leaves a temporary
// only in the two calls between a finished unnamed file's hidden name and
// the rename over an existing file (the close and the rename), and, where
// the file system makes no unnamed files, anywhere between the temporary's
// creation and its rename; a new file made unnamed is never left behind.
struct SweepCase {
    std::string label;
    bool existing;
    bool namedOnly;
    int signal;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.label; }

class SignalAtEveryCall : public ::testing::TestWithParam<SweepCase> {};

std::ptrdiff_t indexOf(const std::vector<std::string>& calls, const std::string& name) {
    const auto found = std::find(calls.begin(), calls.end(), name);
    return found == calls.end() ? -1 : found - calls.begin();
}

TEST_P(SignalAtEveryCall, LeavesNoMoreThanItMay) {
    const SweepCase& c = GetParam();
    const auto prepare = [&](const TempDir& d) {
        if (c.existing) {
            writeBytes(d.path / "sprite.spr", oldContent);
        }
    };
    std::vector<std::string> calls;
    std::set<std::size_t> wentThrough;  // the calls that reached the real file system (not refused by the fault)
    {
        TempDir dry;
        if (!c.namedOnly && !testing::unnamedFilesWork(dry.path)) {
            GTEST_SKIP() << "no O_TMPFILE where the tests write";
        }
        prepare(dry);
        testing::FaultFileSystem f;
        f.unnamedError = c.namedOnly ? std::optional<int>(EOPNOTSUPP) : std::nullopt;
        f.afterCall = [&](std::string_view) { wentThrough.insert(f.calls.size() - 1); };
        ASSERT_TRUE(writeFileSafely(f, dry.file("sprite.spr"), newContent).ok());
        calls = f.calls;
    }
    // The call after which the new file is the target's, and the one after
    // which a temporary file has a name (none for a new unnamed file).
    const std::ptrdiff_t placedAt =
        indexOf(calls, "rename") >= 0 ? indexOf(calls, "rename") : indexOf(calls, "giveName");
    const std::ptrdiff_t namedAt = c.namedOnly  ? indexOf(calls, "createExclusive")
                                   : c.existing ? indexOf(calls, "giveName")
                                                : std::ptrdiff_t{-1};
    ASSERT_GE(placedAt, 0);
    // Stops before each call and just after each: stop p is before call
    // p / 2, or after it when p is odd.
    std::size_t left = 0;
    for (std::size_t p = 0; p < 2 * calls.size(); ++p) {
        const std::size_t k = p / 2;
        const bool after = p % 2 == 1;
        if (after && wentThrough.count(k) == 0) {
            continue;  // there is no after to a call the fault refused
        }
        TempDir dir;
        prepare(dir);
        const std::string target = dir.file("sprite.spr");
        const Interrupted r = testing::interruptSave({StopAt::call, c.namedOnly, c.signal, k, after}, dir.path,
                                                     [&](testing::FaultFileSystem& f) {
                                                         const rlimit noCore{0, 0};
                                                         ::setrlimit(RLIMIT_CORE, &noCore);
                                                         return writeFileSafely(f, target, newContent).ok() ? 0 : 1;
                                                     });
        const std::string at =
            std::string(after ? "stopped after " : "stopped before ") + calls[k] + " (call " + std::to_string(k) + ")";
        ASSERT_TRUE(r.stopped) << at;
        EXPECT_EQ(r.endSignal, c.signal) << at;
        const auto stop = static_cast<std::ptrdiff_t>(p);
        const bool placed = stop >= 2 * placedAt + 1;
        const bool tempLeft = c.signal == SIGKILL && namedAt >= 0 && stop >= 2 * namedAt + 1 && !placed;
        std::set<std::string> names = testing::entriesOf(dir.path);
        EXPECT_EQ(hasTemporary(names), tempLeft) << at;
        for (const auto& name : names) {
            if (name.starts_with(".morvantilux-") && !c.namedOnly) {
                EXPECT_EQ(readBytes(dir.path / name), newContent) << at << ": a finished file, not a part";
            }
        }
        std::erase_if(names, [](const std::string& n) { return n.starts_with(".morvantilux-"); });
        EXPECT_EQ(names, (c.existing || placed ? std::set<std::string>{"sprite.spr"} : std::set<std::string>{})) << at;
        if (c.existing || placed) {
            EXPECT_EQ(readBytes(dir.path / "sprite.spr"), placed ? newContent : oldContent) << at;
        }
        left += tempLeft ? 1 : 0;
    }
    // The windows as they are told: the close and the rename of a
    // replacement (the stops after the naming, around the close and before
    // the rename); nothing for a new file made unnamed.
    if (c.signal == SIGKILL && !c.namedOnly) {
        EXPECT_EQ(left, c.existing ? 4U : 0U);
    }
}

std::vector<SweepCase> sweepCases() {
    std::vector<SweepCase> cases;
    for (const auto& [name, signal] : {std::pair{"Term", SIGTERM}, {"Kill", SIGKILL}}) {
        const std::string n = name;
        cases.push_back({n + "Replacing", true, false, signal});
        cases.push_back({n + "New", false, false, signal});
        cases.push_back({n + "ReplacingThroughANamedFile", true, true, signal});
        cases.push_back({n + "NewThroughANamedFile", false, true, signal});
    }
    // The other signals that end a program, once each.
    cases.push_back({"QuitReplacing", true, false, SIGQUIT});
    cases.push_back({"Usr1NewThroughANamedFile", false, true, SIGUSR1});
    cases.push_back({"AlrmReplacingThroughANamedFile", true, true, SIGALRM});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtEveryCall, ::testing::ValuesIn(sweepCases()),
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
    constexpr int count = 5;
    struct sigaction before[count] {};
    const int signals[count] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE};
    for (int k = 0; k < count; ++k) {
        ::sigaction(signals[k], nullptr, &before[k]);
    }
    PosixFileSystem posix;
    testing::FaultFileSystem named;
    named.unnamedError = EOPNOTSUPP;
    ASSERT_TRUE(writeFileSafely(posix, dir.file("a.spr"), newContent).ok());
    ASSERT_TRUE(writeFileSafely(named, dir.file("b.spr"), newContent).ok());
    for (int k = 0; k < count; ++k) {
        struct sigaction now {};
        ::sigaction(signals[k], nullptr, &now);
        EXPECT_EQ(now.sa_handler, before[k].sa_handler) << signals[k];
        EXPECT_EQ(now.sa_flags & SA_SIGINFO, before[k].sa_flags & SA_SIGINFO) << signals[k];
    }
}

}  // namespace
}  // namespace morv::spritefile
