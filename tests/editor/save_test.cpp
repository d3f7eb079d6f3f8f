// Saving the sprite with F3, through the whole program: the question, the
// file on disk byte for byte, the message, and every way a save can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "spritefile/fault_file_system.h"
#include "spritefile/interrupted_write.h"
#include "spritefile/sprite_file.h"
#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using spritefile::testing::FaultFileSystem;

// Relative names land in `root`, so a test can type a short name without
// writing into the working directory; absolute names pass through.
class RootedFileSystem final : public spritefile::ForwardingFileSystem {
public:
    RootedFileSystem(spritefile::FileSystem& inner, fs::path root)
        : ForwardingFileSystem(inner), root_(std::move(root)) {}

private:
    // An empty name is passed on as it is, because joining it to `root_` would give the path of
    // the root directory itself. The empty test also has to come before `p[0]` is read. A short
    // name such as a.spr becomes `root_`/a.spr.
    std::string innerPath(const std::string& p) const override {
        return p.empty() || p[0] == '/' ? p : (root_ / p).string();
    }

    fs::path root_;
};

// Everything under `dir`: each entry with its bytes, or "dir" for a directory.
std::map<std::string, Bytes> tree(const fs::path& dir) {
    std::map<std::string, Bytes> entries;
    // Names are taken relative to `dir` and the walk goes into subdirectories, so two snapshots
    // compare equal only if the same entries hold the same bytes. A stray temporary file shows up
    // as an extra key.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        entries[name] = entry.is_directory() ? Bytes{'d', 'i', 'r'} : readBytes(entry.path());
    }
    return entries;
}

using Cells = std::map<std::pair<int, int>, int>;  // (column, row) -> attribute

// Cells missing from the map count as attribute 0, so a test lists only what it painted. Columns
// and rows are counted from 0 here, while the editor's readout starts at 1.
Bytes expectedFile(int w, int h, const Cells& cells) {
    return expectedSpriteFile(w, h, [&](int c, int r) {
        const auto found = cells.find({c, r});
        return found == cells.end() ? 0 : found->second;
    });
}

// F3, the answer y, the name, and a key to leave the message.
platform::Script& saveAs(platform::Script& s, const std::string& name) {
    // The closing Escape is needed after a failed save as well as a good one, since both leave a
    // message that waits for a key.
    return s.press(keys::f(3)).line("y").line(name).press(keys::escape);
}

// A mouse paint of cell (c, r).
platform::Script& paintWithMouse(platform::Script& s, int c, int r) {
    // The grid starts at pixel (150, 50) with cells 5 pixels apart, and the added 2 aims at the
    // middle of the cell, clear of its lines. Cell (89, 48) is clicked at (597, 292). The button
    // is released again so that the next call starts with it up.
    return s.pointer(150 + 5 * c + 2, 50 + 5 * r + 2).button(0, true).button(0, false);
}

// Nineteen spaces put the text at column 20, where the name prompt and the error messages begin.
std::string at20(const std::string& text) { return padded(std::string(19, ' ') + text); }

class SaveTest : public EditorTest {
protected:
    TempDir dir;
    FaultFileSystem faults;
    // Must stay declared after `dir` and `faults`: members are built in declaration order, and
    // this one takes both in its initializer.
    RootedFileSystem files{faults, dir.path};

    // Hides the fixture's own `run()`, so that tests using the shared script save through `files`
    // and can type short names.
    RunOutcome run() { return runEditor(host, files); }
    std::string path(const std::string& name) const { return (dir.path / name).string(); }
};

TEST_F(SaveTest, FilesAreByteExactForEveryShapeOfSprite) {
    struct Case {
        int w, h;
        // Equals 7 bytes of header plus the larger of w * h and the record, which takes 4 + h * 4
        // planes * (w / 8 rounded up) bytes. For 10 by 10 that is 7 + max(100, 84) = 107, for 4 by
        // 49 it is 7 + max(196, 200) = 207, and for 2 by 2 it is 7 + max(4, 12) = 19.
        std::size_t fileSize;
    };
    // 4 by 49 and the widths 1 and 2 hold more record than cells: the whole
    // record is saved and the length word says so.
    const Case cases[] = {{10, 10, 107}, {4, 49, 207}, {90, 49, 4417}, {1, 49, 207}, {2, 2, 19}, {12, 5, 67}};
    for (const Case& c : cases) {
        TempDir d;
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, c.w, c.h);
        Cells cells;
        // The colour starts at 1, so eight presses of F1 give 9, and the three further on give 12.
        // Both values set bits in more than one plane.
        for (int i = 0; i < 8; ++i) s.press(keys::f(1));
        s.press(keys::space);
        cells[{0, 0}] = 9;
        paintWithMouse(s, c.w - 1, c.h - 1);
        cells[{c.w - 1, c.h - 1}] = 9;
        for (int i = 0; i < 3; ++i) s.press(keys::f(1));
        paintWithMouse(s, c.w / 2, c.h / 2);
        // For 2 by 2 the middle cell is (1, 1), which is also the corner painted just before. The
        // map must therefore be filled in the same order as the clicks, so that 12 replaces 9 in
        // both.
        cells[{c.w / 2, c.h / 2}] = 12;
        const fs::path file = d.path / "sprite.spr";
        saveAs(s, file.string());
        EXPECT_TRUE(runEditor(h).scriptExhausted());

        const std::string size = std::to_string(c.w) + " by " + std::to_string(c.h);
        const Bytes bytes = readBytes(file);
        EXPECT_EQ(bytes.size(), c.fileSize) << size;
        EXPECT_EQ(bytes, expectedFile(c.w, c.h, cells)) << size;
    }
}

TEST_F(SaveTest, TheLargestSpriteEndsInTheZerosOfTheBuffer) {
    openEditor(script, 90, 49);
    paintWithMouse(script, 89, 48);
    saveAs(script, path("big.spr"));
    EXPECT_TRUE(run().scriptExhausted());
    const Bytes bytes = readBytes(path("big.spr"));
    ASSERT_EQ(bytes.size(), 4417u);
    // The length word is stored low byte first: 4410 is 0x113A, so byte 5 is 0x3A and byte 6 is
    // 0x11. The shift binds tighter than the `|`, so no parentheses are needed.
    EXPECT_EQ(bytes[5] | bytes[6] << 8, 4410);
    // The record of a 90 by 49 sprite takes 4 + 49 * 4 * 12 = 2356 bytes, and the saved length is
    // 4410, which leaves 4410 - 2356 = 2054 bytes behind it.
    EXPECT_TRUE(std::all_of(bytes.end() - 2054, bytes.end(), [](std::uint8_t b) { return b == 0; }));
    // The bottom-right pixel is the last of the record's last plane-0 strip.
    const std::size_t lastRow = 7 + 4 + 48 * 4 * 12;
    // A strip of 12 bytes covers 96 pixels, and byte 11 holds pixels 88 to 95 from the high bit
    // down. Column 89 is the second of them, hence 0x40. Plane 0 is the one to look at because the
    // cell was painted in attribute 1.
    EXPECT_EQ(bytes[lastRow + 11], 0x40);
}

TEST_F(SaveTest, ALongerFileIsReplacedWholly) {
    // The old file is far longer than the 107 bytes that replace it, so writing over its start
    // without cutting it off would leave 0xAA bytes at the end.
    writeBytes(path("old.spr"), Bytes(5000, 0xAA));
    openEditor(script, 10, 10);
    script.press(keys::space);
    saveAs(script, path("old.spr"));
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(readBytes(path("old.spr")), expectedFile(10, 10, {{{0, 0}, 1}}));
    EXPECT_EQ(tree(dir.path).size(), 1u);
}

TEST_F(SaveTest, AFailedSaveShowsWhyAndLosesNothing) {
    using Prepare = std::function<std::string(const fs::path&)>;
    using Fault = std::function<void(FaultFileSystem&)>;
    const Bytes oldBytes(300, 0x5A);
    // Puts a 300-byte file in place and returns its full name, so that a case using it also proves
    // that an existing sprite survives the failure.
    const Prepare oldFile = [&](const fs::path& d) {
        writeBytes(d / "old.spr", oldBytes);
        return (d / "old.spr").string();
    };
    const Fault none = [](FaultFileSystem&) {};
    struct Case {
        const char* what;
        Prepare prepare;  // makes what lies on disk and gives the name to type
        Fault fault;
        const char* message;
    };
    const Case cases[] = {
        {"an empty name", [](const fs::path&) { return std::string(); }, none, "Bad file name or number"},
        {"a missing directory", [](const fs::path& d) { return (d / "missing" / "a.spr").string(); }, none,
         "Path not found"},
        {"a parent that is a regular file",
         [&](const fs::path& d) {
             writeBytes(d / "plain", oldBytes);
             return (d / "plain" / "a.spr").string();
         },
         none, "Path not found"},
        {"a name that is a directory",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             return (d / "sub").string();
         },
         none, "Path/File access error"},
        {"a full disk", oldFile, [](FaultFileSystem& f) { f.writeLimit = 20; }, "Disk full"},
        {"a disk that takes nothing", oldFile,
         [](FaultFileSystem& f) {
             // With a limit of 0 and no error code the write makes no progress yet reports
             // nothing, and that has to read as a full disk. The failing write further down has
             // the same limit but sets EIO, and must give a different message.
             f.writeLimit = 0;
             f.writeErrorAtLimit = 0;
         },
         "Disk full"},
        {"a refused file", oldFile, [](FaultFileSystem& f) { f.createError = EACCES; }, "Permission denied"},
        {"a read-only file system", oldFile, [](FaultFileSystem& f) { f.createError = EROFS; },
         "Path/File access error"},
        {"a refused replacement", oldFile, [](FaultFileSystem& f) { f.renameError = EPERM; }, "Permission denied"},
        {"a failing write", oldFile,
         [](FaultFileSystem& f) {
             f.writeLimit = 0;
             f.writeErrorAtLimit = EIO;
         },
         "Path/File access error"},
        {"a read-only file, for every user",
         [&](const fs::path& d) {
             const std::string name = oldFile(d);
             // Renaming over a file needs write permission on its directory, not on the file, and
             // root is not held back by mode bits. The refusal expected here must hold in spite of
             // both.
             fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return name;
         },
         none, "Path/File access error"},
        {"a file with another hard link",
         [&](const fs::path& d) {
             const std::string name = oldFile(d);
             // Replacing one of two linked names by a rename would leave the other with the old
             // contents and break the link, so the save has to be refused.
             fs::create_hard_link(name, d / "other.spr");
             return name;
         },
         none, "Path/File access error"},
    };
    for (const Case& c : cases) {
        TempDir d;
        const std::string name = c.prepare(d.path);
        // Taken after `prepare` has run, so that what the case itself puts on disk belongs to the
        // expected state. The same listing is compared after the run.
        const auto onDisk = tree(d.path);
        FaultFileSystem f;
        c.fault(f);
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 10, 10);
        // Keeps both the picture and the bell count from just before F3. The message must add
        // exactly one bell, and leaving it must bring back the same pixels.
        s.checkpoint("before");
        s.press(keys::f(3)).line("y").line(name).checkpoint("message");
        s.press(keys::escape).idle(1).checkpoint("back");
        // Painting a cell after the failure shows that the keys still work once the message is
        // gone.
        s.press(keys::space).checkpoint("still editing");
        EXPECT_TRUE(runEditor(h, f).scriptExhausted()) << c.what;

        const platform::Snapshot& message = h.checkpoint("message");
        EXPECT_EQ(message.textRow(20), at20(c.message)) << c.what;
        EXPECT_EQ(message.textAttribute(20, 20), 15) << c.what;
        EXPECT_EQ(message.textRow(21), padded("")) << c.what;
        EXPECT_EQ(message.bells, h.checkpoint("before").bells + 1) << c.what;
        EXPECT_EQ(h.checkpoint("back").pixels, h.checkpoint("before").pixels) << c.what;
        EXPECT_TRUE(cellFilled(h.checkpoint("still editing"), 0, 0, 1)) << c.what;
        EXPECT_EQ(tree(d.path), onDisk) << c.what;
    }
}

// The editor ended by a signal in the middle of a save: the old file stays
// whole and no temporary file is left beside it.
TEST_F(SaveTest, ASaveEndedByASignalLeavesTheOldFileAndNoTemporary) {
    using spritefile::testing::Interruption;
    using spritefile::testing::StopAt;
    // Each entry gives the place to stop, whether only named temporary files are used, and the
    // signal. SIGKILL cannot be caught, so no cleanup can run for it. That is why it is paired
    // only with unnamed files, which vanish with the process.
    const Interruption interruptions[] = {
        {StopAt::write, false, SIGTERM}, {StopAt::write, true, SIGTERM},  {StopAt::rename, false, SIGINT},
        {StopAt::rename, true, SIGHUP},  {StopAt::write, false, SIGKILL},
    };
    for (const Interruption& how : interruptions) {
        TempDir d;
        if (how.signal == SIGKILL && !spritefile::testing::unnamedFilesWork(d.path)) {
            continue;  // no O_TMPFILE here: kill -9 would leave the named temporary file
        }
        writeBytes(d.path / "old.spr", Bytes(300, 0x5A));
        const auto onDisk = tree(d.path);
        const std::string name = (d.path / "old.spr").string();
        const auto r = spritefile::testing::interruptSave(how, d.path, [&](FaultFileSystem& f) {
            platform::HeadlessHost h;
            openEditor(h.script(), 10, 10);
            h.script().press(keys::space);
            saveAs(h.script(), name);
            runEditor(h, f);
            return 0;
        });
        const std::string label = std::to_string(how.signal) + (how.namedOnly ? " named" : " unnamed") +
                                  (how.stopAt == StopAt::write ? " in write" : " before rename");
        EXPECT_TRUE(r.stopped) << label;
        EXPECT_EQ(r.endSignal, how.signal) << label;
        EXPECT_EQ(tree(d.path), onDisk) << label;
    }
}

TEST_F(SaveTest, AfterAFailedSaveTheNextOneWrites) {
    openEditor(script, 10, 10);
    script.press(keys::space);
    // The first save fails for want of its directory. Its Escape returns to the editor, and the
    // cell painted earlier must still be in the file that the second save writes.
    saveAs(script, path("missing/a.spr"));
    saveAs(script, path("a.spr"));
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(readBytes(path("a.spr")), expectedFile(10, 10, {{{0, 0}, 1}}));
}

TEST_F(SaveTest, AnAnswerThatBeginsWithNCancels) {
    struct Case {
        const char* answer;
        bool cancels;
    };
    // Spaces and a quotation mark before the first letter are passed over, and an n in either case
    // then cancels, whatever follows it. Any other answer goes on to the file name, even an empty
    // one or x.
    const Case cases[] = {
        {"n", true},  {"N", true},  {" n ", true}, {"no", true},   {"No", true}, {"nope", true}, {"\"n\"", true},
        {"y", false}, {"Y", false}, {"", false},   {"yes", false}, {"x", false}, {" y", false},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 10, 10);
        s.press(keys::space).checkpoint("before");
        s.press(keys::f(3)).line(c.answer).checkpoint("answered");
        EXPECT_TRUE(runEditor(h).scriptExhausted()) << c.answer;
        const platform::Snapshot& answered = h.checkpoint("answered");
        if (c.cancels) {
            EXPECT_EQ(answered.pixels, h.checkpoint("before").pixels) << '"' << c.answer << '"';
        } else {
            // The script stops at the name prompt without typing a name, so these cases check only
            // that the save went on.
            EXPECT_EQ(answered.textRow(20), at20("Name of the file:")) << '"' << c.answer << '"';
            EXPECT_EQ(answered.textRow(10), padded("")) << "the question is gone";
        }
    }
}

TEST_F(SaveTest, TheQuestionStandsAtRowTenAndTheAnswerBehindIt) {
    openEditor(script, 10, 10);
    script.press(keys::f(3)).type("yes").checkpoint("asking");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("asking").textRow(10), padded(std::string(9, ' ') + "ARE YOU SURE YOU WANT TO SAVE (Y,N)yes"));
    EXPECT_EQ(at("asking").textAttribute(10, 10), 15);
}

TEST_F(SaveTest, TheMessageFollowsThePrintZones) {
    struct Case {
        std::size_t length;
        int nameRow, nameColumn;
        int messageRow, messageColumn;
    };
    // The name starts at column 20 and print zones at 1, 15, 29, 43 and 57. Eight characters end
    // at column 27, so the message goes to 29. Nine end at 28, and since 29 is then the next
    // column, a whole zone is skipped, to 43. From 37 characters on no full zone is left and the
    // message takes a new row. Sixty-one just reach column 80, while 62 do not fit and the name
    // itself moves down.
    const Case cases[] = {
        {1, 20, 20, 20, 29},  {5, 20, 20, 20, 29},  {8, 20, 20, 20, 29}, {9, 20, 20, 20, 43}, {22, 20, 20, 20, 43},
        {23, 20, 20, 20, 57}, {36, 20, 20, 20, 57}, {37, 20, 20, 21, 1}, {61, 20, 20, 21, 1}, {62, 21, 1, 22, 1},
    };
    for (const Case& c : cases) {
        TempDir d;
        FaultFileSystem real;
        // The name typed must have exactly the length under test, which a full path could not
        // have, so the root directory is added behind the editor's back.
        RootedFileSystem rooted(real, d.path);
        const std::string name(c.length, 'a');
        platform::HeadlessHost h;
        openEditor(h.script(), 10, 10);
        h.script().press(keys::f(3)).line("y").line(name).checkpoint("saved").press(keys::escape);
        EXPECT_TRUE(runEditor(h, rooted).scriptExhausted()) << c.length;

        std::map<int, std::string> rows;
        const auto put = [&](int row, int column, const std::string& text) {
            std::string& line = rows[row];
            // Fills up with spaces to the column before the text and never shortens what is there.
            // Text is then appended, so pieces on one row must be put from left to right: a name
            // of 1 ends at length 20, and the row grows to 28 before a message at column 29.
            line.resize(std::max<std::size_t>(line.size(), static_cast<std::size_t>(column) - 1), ' ');
            line += text;
        };
        put(c.nameRow, c.nameColumn, name);
        put(c.messageRow, c.messageColumn, " have been saved.");
        const platform::Snapshot& s = h.checkpoint("saved");
        for (int row = 19; row <= 23; ++row) {
            // Rows without expected text are created empty by `rows[row]`, so they must be blank
            // on the screen too.
            EXPECT_EQ(s.textRow(row), padded(rows[row])) << c.length << " characters, row " << row;
        }
        EXPECT_EQ(readBytes(d.path / name).size(), 107u) << c.length;
    }
}

TEST_F(SaveTest, ALatinOneNameBecomesAUtf8FileName) {
    openEditor(script, 10, 10);
    script.press(keys::f(3)).line("y").type("caf").character(0xE9).line(".spr").checkpoint("saved");
    script.press(keys::escape);
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(readBytes(dir.path / "caf\xC3\xA9.spr"), expectedFile(10, 10, {}));
    // One entry means that no second file was made under the single byte 0xE9.
    EXPECT_EQ(tree(dir.path).size(), 1u);
    EXPECT_EQ(at("saved").textRow(20).substr(19, 8), "caf\xE9.spr") << "shown in the typed character set";
}

TEST_F(SaveTest, F3DuringTheQuestionGivesASecondSaveAfterwards) {
    openEditor(script, 10, 10);
    // The second F3 comes while the question is already up. It is neither lost nor taken as part
    // of the answer: its save begins once the Escape has left the first message.
    script.press(keys::f(3)).press(keys::f(3)).line("y").line(path("first.spr")).press(keys::escape);
    checkpoint("second question");
    script.line("y").line(path("second.spr")).press(keys::escape).idle(1);
    checkpoint("editor");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("second question").textRow(10), padded(std::string(9, ' ') + "ARE YOU SURE YOU WANT TO SAVE (Y,N)"));
    EXPECT_EQ(at("second question").textRow(20), padded(""));
    EXPECT_EQ(readBytes(path("first.spr")), expectedFile(10, 10, {}));
    EXPECT_EQ(readBytes(path("second.spr")), expectedFile(10, 10, {}));
    EXPECT_EQ(at("editor").height, 350);
    EXPECT_EQ(at("editor").textRow(2).substr(0, 13), "cursor: 1 , 1");
}

TEST_F(SaveTest, AnArrowKeyWhileTheNameIsTypedMovesTheCursorOnPageOne) {
    openEditor(script, 10, 10);
    script.press(keys::space);
    checkpoint("before");
    // The arrow is pressed at the name prompt. It must add nothing to the name, but its handler
    // still runs and moves the cursor from column 1 to 2.
    script.press(keys::f(3)).line("y").press(keys::keypadRight).line(path("a.spr")).checkpoint("saved");
    script.press(keys::escape).idle(1);
    checkpoint("back");
    script.press(keys::keypadRight);
    checkpoint("moved on");
    EXPECT_TRUE(run().scriptExhausted());

    EXPECT_EQ(readBytes(path("a.spr")), expectedFile(10, 10, {{{0, 0}, 1}}));
    // The handler drew on page 1, which the message then cleared.
    EXPECT_EQ(at("saved").textRow(2), padded(""));
    EXPECT_EQ(at("saved").textRow(20).substr(19, 1), "/");
    // Page 0 still shows the cursor where it was, but the cursor has moved.
    EXPECT_EQ(at("back").pixels, at("before").pixels);
    // The readout gives the row first and then the column. Two presses of keypad right, one at the
    // prompt and one here, lead from 1 to 3.
    EXPECT_EQ(at("moved on").textRow(2).substr(0, 13), "cursor: 1 , 3");
}

}  // namespace
}  // namespace morv::testing
