// The entry both mains share, run in the test's own process on the headless
// host: what it makes of the command line, whether it makes a host at all,
// how a run ends and which exit status it comes to.
#include "app/main_entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/pc_keys.h"
#include "support/editor_run.h"
#include "support/frame_probes.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"
#include "support/wrapped_host.h"

namespace morv::testing {
namespace {

using platform::keys::f;

// What a host saw, kept past its end.
struct Seen {
    // Set by the host's destructor, so it must live outside the host to be read afterwards.
    bool gone = false;
    std::optional<platform::Snapshot> editor;  // the checkpoint "editor", when the script has one
};

// A headless host that tells the test when it goes, and what it showed.
class WatchedHost : public WrappedHeadlessHost {
public:
    // Only a reference is kept: the Seen must outlive the host, as the fixture's member does.
    explicit WatchedHost(Seen& seen) : seen_(seen) {}
    // The snapshot is taken out here because inner, a member of the base class, is still alive in
    // this body and destroyed after it. A script without the checkpoint, or a run that ends before
    // reaching it, leaves the editor empty.
    ~WatchedHost() override {
        seen_.gone = true;
        if (inner.hasCheckpoint("editor")) {
            seen_.editor = inner.checkpoint("editor");
        }
    }
    // A copy would report to the same Seen, and the first of the two to go would set gone while
    // the other still lived.
    WatchedHost(const WatchedHost&) = delete;
    WatchedHost& operator=(const WatchedHost&) = delete;

private:
    Seen& seen_;
};

class MainEntry : public ::testing::Test {
protected:
    TempDir dir;
    spritefile::PosixFileSystem files;
    std::ostringstream out;
    std::ostringstream err;
    // Counted by the maker and not reset by run, so a test that runs several cases sets it back to
    // 0 itself.
    int hostsMade = 0;
    Seen seen;
    platform::Script script;  // what the host, once made, is given to play

    // Hands runMain a maker instead of a finished host, which lets a test tell a run that never
    // asked for a host from one that did. The script has to be filled in before this call, since
    // the maker passes it on when the host is made.
    app::Ending run(const std::vector<std::string>& args) {
        const app::HostMaker make = [this]() -> std::unique_ptr<platform::Host> {
            ++hostsMade;
            // Cleared for each new host, so that gone and editor cannot be left over from an
            // earlier case.
            seen = {};
            auto host = std::make_unique<WatchedHost>(seen);
            host->inner.script() = script;
            return host;
        };
        return app::runMain(args, make, files, out, err);
    }
};

// Both streams are compared by their start only: rfind with position 0 matches nowhere else. So
// "morvantilux " is enough for the version line, whatever the version, and a refusal needs no full
// wording here.
TEST_F(MainEntry, WhatTheCommandLineSettlesBeforeAnyHostIsMade) {
    // This file can be read, so its case gets as far as the content check. The absent.spr case
    // stops earlier, at the reading, because no such file is created.
    writeBytes(dir.file("notes.txt"), Bytes{'h', 'i', '\n'});
    struct Case {
        const char* what;
        std::vector<std::string> args;
        app::ExitStatus status;
        std::string out;  // the start of standard output
        std::string err;  // the start of standard error
    };
    const Case cases[] = {
        {"help", {"--help"}, app::ExitStatus::done, "Usage: morvantilux [FILE]", ""},
        {"version", {"--version"}, app::ExitStatus::done, "morvantilux ", ""},
        {"an unknown option",
         {"--frobnicate"},
         app::ExitStatus::badUsage,
         "",
         "morvantilux: unknown option --frobnicate"},
        {"two files", {"a.spr", "b.spr"}, app::ExitStatus::badUsage, "", "morvantilux: one FILE at most"},
        {"a FILE that is not there",
         {dir.file("absent.spr")},
         app::ExitStatus::badUsage,
         "",
         "morvantilux: " + dir.file("absent.spr") + ": cannot be read"},
        {"a FILE that is no sprite",
         {dir.file("notes.txt")},
         app::ExitStatus::badUsage,
         "",
         "morvantilux: " + dir.file("notes.txt") + ": not a sprite file"},
    };
    for (const Case& c : cases) {
        // The streams belong to the fixture and collect text across cases. Without the reset the
        // start of each would still be the first case's output.
        out.str("");
        err.str("");
        hostsMade = 0;
        const app::Ending ending = run(c.args);
        EXPECT_EQ(ending.status, c.status) << c.what;
        EXPECT_FALSE(ending.reason.has_value()) << c.what << ": the program did not run";
        EXPECT_EQ(hostsMade, 0) << c.what;
        EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << c.what << ": " << out.str();
        EXPECT_EQ(err.str().rfind(c.err, 0), 0u) << c.what << ": " << err.str();
    }
}

TEST_F(MainEntry, AHostThatCannotStartIsOneLineAndStatusOne) {
    // Calls runMain directly, as the fixture's run always supplies a maker that succeeds. The
    // exception must be caught inside runMain and its text put behind the program's name.
    const app::HostMaker noDisplay = []() -> std::unique_ptr<platform::Host> {
        throw platform::HostStartError("no display to open (DISPLAY is not set)");
    };
    const std::vector<std::string> none;
    const app::Ending ending = app::runMain(none, noDisplay, files, out, err);
    EXPECT_EQ(ending.status, app::ExitStatus::noDisplay);
    EXPECT_FALSE(ending.reason.has_value());
    EXPECT_EQ(err.str(), "morvantilux: no display to open (DISPLAY is not set)\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(MainEntry, ARunEndsWithStatusZeroHowEverItEnds) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and work only on the
        // script they are given.
        void (*play)(platform::Script&);
        devices::EndReason reason;
    };
    const Case cases[] = {
        {"the quit confirmed", [](platform::Script& s) { openEditor(s, 4, 3).press(f(10)).line("y").press(f(1)); },
         devices::EndReason::quitConfirmed},
        {"the window closed at the size prompt", [](platform::Script& s) { s.press(platform::keys::space).close(); },
         devices::EndReason::windowClosed},
        {"a break in the size prompt",
         [](platform::Script& s) {
             // The first key leaves the instruction screen, so that Ctrl+Break arrives at the size
             // prompt.
             s.press(platform::keys::space)
                 .press(platform::keys::pauseBreak, {.ctrl = true})
                 .press(platform::keys::space);
         },
         devices::EndReason::breakKey},
    };
    for (const Case& c : cases) {
        // Starts from an empty script; otherwise the keys of the previous case would be played
        // first.
        script = {};
        c.play(script);
        hostsMade = 0;
        const app::Ending ending = run({});
        EXPECT_EQ(ending.status, app::ExitStatus::done) << c.what;
        // Guards the dereference on the next line. A failure here leaves the whole test, so the
        // remaining cases are not run.
        ASSERT_TRUE(ending.reason.has_value()) << c.what;
        EXPECT_EQ(*ending.reason, c.reason) << c.what;
        EXPECT_EQ(hostsMade, 1) << c.what;
        EXPECT_TRUE(seen.gone) << c.what << ": the host (the window) is gone when the entry returns";
    }
}

TEST_F(MainEntry, AFileGivenIsTheSpriteTheEditorContinues) {
    // A 3 by 2 sprite with colour 5 in its middle top cell: after the
    // instruction screen the editor shows it with no size asked.
    writeBytes(dir.file("dot.spr"), expectedSpriteFile(3, 2, [](int c, int r) { return c == 1 && r == 0 ? 5 : 0; }));
    // The checkpoint comes before F10, so the snapshot shows the editor and not the quit question.
    // The keys after it end the run, which destroys the host and thereby fills seen.editor.
    script.press(platform::keys::space).idle().checkpoint("editor").press(f(10)).line("y").press(f(1));
    const app::Ending ending = run({dir.file("dot.spr")});
    EXPECT_EQ(ending.status, app::ExitStatus::done);
    ASSERT_EQ(ending.reason, devices::EndReason::quitConfirmed);
    EXPECT_EQ(err.str(), "");
    ASSERT_TRUE(seen.editor.has_value()) << "the editor screen came up";
    const platform::Snapshot& s = *seen.editor;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int colour = c == 1 && r == 0 ? 5 : 0;
            EXPECT_TRUE(cellFilled(s, c, r, colour)) << "cell " << c << "," << r;
            // The preview has one pixel a cell with its corner at 40,50, so the coloured cell 1,0
            // is expected at pixel 41,50 and the other five pixels are 0.
            EXPECT_EQ(s.pixel(40 + c, 50 + r), colour) << "preview " << c << "," << r;
        }
    }
    // Cells are 5 pixels wide from x = 150, which puts the edge at 150 + 5 * 3 = 165. A grid of
    // another width would have its edge elsewhere.
    EXPECT_EQ(s.pixel(150 + 5 * 3, 50), 14) << "the grid is 3 cells wide: its right edge line is yellow";
}

}  // namespace
}  // namespace morv::testing
