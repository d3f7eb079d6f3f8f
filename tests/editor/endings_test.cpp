// The quit question, the farewell and fatal-error screens, the unhandled-error
// report, the break keys and closing the window: every way the program ends,
// and the dialogs that share one answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "devices/key_trap.h"
#include "editor/program.h"
#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/temp_dir.h"
#include "support/wrapped_host.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;
using devices::EndReason;

// The text rows are compared over their full width, so a match also proves that nothing else
// stands on the row. This is the width of the editor screen's dialogs and prompts; the farewell
// screen has half as many columns and takes row40.
std::string row80(const std::string& text) { return padded(text, 80); }
std::string row40(const std::string& text) { return padded(text, 40); }
// Columns count from 1, as on the text screen: from(10, "x") gives nine blanks and then the x. A
// column below 1 must not be passed, since the subtraction would turn into a huge unsigned length.
std::string from(int column, const std::string& text) {
    return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

constexpr platform::PcKey keyC{0x2E};
const platform::KeyModifiers ctrl{.ctrl = true};

// Both halves are needed. Pixels that are all 0 would still show a colour if palette entry 0 were
// not black, and a black palette alone would hide pixels left over from the last screen.
bool allBlack(const platform::Snapshot& s) {
    const auto black = [](const platform::Rgb6& c) { return c == platform::Rgb6{}; };
    return std::all_of(s.pixels.begin(), s.pixels.end(), [](std::uint8_t p) { return p == 0; }) &&
           std::all_of(s.palette.begin(), s.palette.end(), black);
}

// Tests with a single run use the fixture's own script and host. The tests that loop over cases
// make a HeadlessHost for each case instead, because a run that has ended cannot be carried on
// with the next case's keys.
class EndingsTest : public EditorTest {};

TEST_F(EndingsTest, TheFarewellScreenStaysUpForOneSecond) {
    openEditor(script, 10, 10);
    // The two waits lie on either side of the one-second limit: the first checkpoint falls at 900
    // ms, the second would fall at 1100 ms and must never be reached.
    script.press(keys::f(10)).line("y").wait(900);
    checkpoint("farewell");
    script.wait(200).checkpoint("after a second");
    const RunOutcome outcome = run();
    // An ASSERT, because the next line dereferences the ending: when the script ran out first
    // there is no ending to read, and the test has to stop here.
    ASSERT_FALSE(outcome.scriptExhausted());
    EXPECT_EQ(*outcome.ending, EndReason::quitConfirmed);

    const platform::Snapshot& s = at("farewell");
    ASSERT_EQ(s.width, 320);
    ASSERT_EQ(s.height, 200);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(s.textRow(row), row40(row == 10 ? from(10, "good bye!!!") : "")) << "row " << row;
    }
    // The eleven characters of the text take columns 10 to 20: "good" in 10 to 13, the blank in
    // 14, "bye!!!" in 15 to 20.
    for (int column = 10; column <= 20; ++column) {
        if (column != 14) {  // the blank between the words
            EXPECT_EQ(s.textAttribute(10, column), 1) << column;
        }
    }
    EXPECT_EQ(paletteColour(s, 1), (Rgb{0, 0, 42})) << "blue in the mode's default palette";
    EXPECT_FALSE(s.pointerVisible) << "the pointer belongs to the editor screen's mode";
    EXPECT_FALSE(host.hasCheckpoint("after a second")) << "the program ended when the second was up";
    // This is read from the host after the run, not from a checkpoint, since the mode is put back
    // while the program is ending and no script step runs after that.
    EXPECT_TRUE(allBlack(host.current())) << "the start-up display mode is back";
}

TEST_F(EndingsTest, AKeyEndsTheFarewellAtOnce) {
    openEditor(script, 10, 10);
    script.press(keys::f(10)).line("y").press(keys::escape).checkpoint("later");
    const RunOutcome outcome = run();
    ASSERT_FALSE(outcome.scriptExhausted());
    EXPECT_EQ(*outcome.ending, EndReason::quitConfirmed);
    // The clock is compared with 0 for the whole run, so opening the editor and pressing keys must
    // not advance it either; a wait added to the script above would break this line.
    EXPECT_EQ(host.nowMs(), 0) << "no time passed in the wait";
    EXPECT_FALSE(host.hasCheckpoint("later"));
}

TEST_F(EndingsTest, QuitAnswers) {
    struct Case {
        const char* answer;
        bool keepsEditing;
    };
    // What counts is the first character once blanks and enclosing quotes are gone: " n " and
    // "\"n\"" act as "n", and "nope" stays because it starts with n. Everything else here quits,
    // including the empty answer, "\"\"" and "x".
    const Case cases[] = {
        {"n", true},    {"N", true},    {" n ", true},   {"no", true},    {"No", true}, {"NO", true},
        {"nn", true},   {"nope", true}, {"\"n\"", true}, {"", false},     {"y", false}, {"Y", false},
        {"yes", false}, {"x", false},   {" y ", false},  {"\"\"", false}, {"q", false},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 10, 10);
        // The cursor, the colour and one cell are changed first, so that "before" differs from a
        // newly opened editor. A screen that came back with its starting state after the answer
        // would fail the comparison.
        s.press(keys::keypadDown).press(keys::f(1)).press(keys::space).checkpoint("before");
        s.press(keys::f(10)).line(c.answer).idle(1).checkpoint("answered");
        const RunOutcome outcome = runEditor(h);
        const std::string what = std::string("answer \"") + c.answer + "\"";
        if (c.keepsEditing) {
            EXPECT_TRUE(outcome.scriptExhausted()) << what;
            EXPECT_EQ(h.checkpoint("answered").pixels, h.checkpoint("before").pixels) << what;
        } else {
            ASSERT_FALSE(outcome.scriptExhausted()) << what;
            EXPECT_EQ(*outcome.ending, EndReason::quitConfirmed) << what;
        }
    }
}

TEST_F(EndingsTest, TheQuitQuestionAndAnAnswerThatIsNotOneField) {
    openEditor(script, 10, 10);
    checkpoint("before");
    // The "n" is typed without Enter so that the checkpoint catches it standing behind the
    // question; the Enter on the next line then sends it.
    script.press(keys::f(10)).type("n").checkpoint("asking");
    // The comma makes two fields where one is expected, so the answer is refused and the question
    // is put again. The "n" sent afterwards goes to that second question.
    script.press(keys::enter).idle(1).press(keys::f(10)).line("a,b").checkpoint("asked again");
    script.line("n").idle(1).checkpoint("after");
    EXPECT_TRUE(run().scriptExhausted());

    EXPECT_EQ(at("asking").textRow(10), row80(from(10, "ARE YOU SURE YOU WANT TO QUIT (Y,N)n")));
    EXPECT_EQ(at("asking").textAttribute(10, 10), 15);
    const platform::Snapshot& again = at("asked again");
    EXPECT_EQ(again.textRow(10), row80(from(10, "ARE YOU SURE YOU WANT TO QUIT (Y,N)a,b")));
    EXPECT_EQ(again.textRow(11), row80(""));
    EXPECT_EQ(again.textRow(12), row80("Redo from start"));
    // Asked again, the question starts at column 1, whereas the first one was placed at column 10;
    // hence no from() here.
    EXPECT_EQ(again.textRow(13), row80("ARE YOU SURE YOU WANT TO QUIT (Y,N)"));
    EXPECT_EQ(at("after").pixels, at("before").pixels);
    // The pointer is drawn on page 0 only: not over the question, back after it.
    EXPECT_TRUE(at("before").pointerVisible);
    EXPECT_FALSE(at("asking").pointerVisible);
    EXPECT_TRUE(at("after").pointerVisible);
}

TEST_F(EndingsTest, AConfirmedQuitRunsNoHandlerPressedAfterIt) {
    // The farewell screen is smaller than the editor's: an arrow's handler run
    // there could not place the cursor image at a cell beyond x = 314, and the
    // confirmed quit would end in the fatal-error screen. The arrow only ends
    // the farewell's wait, whether the quit was asked on its own or inside the
    // save question.
    struct Case {
        const char* name;
        std::function<void(platform::Script&)> quit;
    };
    const Case cases[] = {
        {"F10", [](platform::Script& s) { s.press(keys::f(10)).line("y"); }},
        {"F10 in the save question",
         [](platform::Script& s) { s.press(keys::f(3)).press(keys::f(10)).line("n").line("y"); }},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 40, 10);
        // From column 1, 33 steps lead to column 34 of 40. A cell to the right is still free, so
        // the later keypadRight would be a real move if its handler ran.
        for (int i = 0; i < 33; ++i) s.press(keys::keypadRight);
        c.quit(s);
        s.checkpoint("farewell").press(keys::keypadUp).press(keys::keypadRight).checkpoint("later");
        const RunOutcome outcome = runEditor(h);
        ASSERT_FALSE(outcome.scriptExhausted()) << c.name;
        EXPECT_EQ(*outcome.ending, EndReason::quitConfirmed) << c.name;
        const platform::Snapshot& farewell = h.checkpoint("farewell");
        EXPECT_EQ(farewell.textRow(10), row40(from(10, "good bye!!!"))) << c.name;
        // The bells counted at the farewell are compared with those at the very end, so bells rung
        // earlier in the run do not matter, just new ones.
        EXPECT_EQ(h.bellCount(), farewell.bells) << c.name << ": no fatal error's bell";
        EXPECT_FALSE(h.hasCheckpoint("later")) << c.name << ": the key ended the wait and the program";
        EXPECT_TRUE(allBlack(h.current())) << c.name;
    }
}

TEST_F(EndingsTest, HandlersNestedTooDeepGiveTheUnhandledErrorReport) {
    // Each save asks its question with an arrow key pressed: the arrow's grid
    // redraw turns F3 back on, so an F3 pressed while the name is typed
    // starts one more save inside this one. The last one never gets to run.
    openEditor(script, 10, 10);
    script.press(keys::f(3));
    // The count starts at 1 because the F3 above has already opened the first save. After the loop
    // maxNesting saves are open, one inside another, and the arrow pressed after it asks for a
    // handler one level too deep.
    for (int level = 1; level < devices::KeyTrap::maxNesting; ++level) {
        script.press(keys::keypadRight).line("y").press(keys::f(3)).line("a");
    }
    script.press(keys::keypadRight).line("y");
    checkpoint("report");
    script.press(keys::escape).checkpoint("later");
    const RunOutcome outcome = run();
    ASSERT_FALSE(outcome.scriptExhausted());
    EXPECT_EQ(*outcome.ending, EndReason::unhandledError);

    const platform::Snapshot& s = at("report");
    // The report appears on the 350-line screen that was already up, right below the last save
    // question, and not on a screen of its own as the farewell does.
    ASSERT_EQ(s.height, 350);
    EXPECT_EQ(s.textRow(10), row80(from(10, "ARE YOU SURE YOU WANT TO SAVE (Y,N)y")));
    // Just the 19 characters of the message are pinned; what follows them on the row is left open.
    EXPECT_EQ(s.textRow(11).substr(0, 19), "Out of stack space ");
    EXPECT_EQ(s.textRow(12), row80(""));
    EXPECT_EQ(s.textRow(13), row80("Hit any key to return to system"));
    EXPECT_FALSE(host.hasCheckpoint("later"));
    EXPECT_TRUE(allBlack(host.current()));
}

TEST_F(EndingsTest, SaveAndQuitDialogsNestedShareTheirAnswer) {
    struct Case {
        const char* name;
        bool saveFirst;     // F3, then F10 while the save question is open; or the other way round
        const char* outer;  // the answer to the dialog opened first
        const char* inner;  // the answer to the nested one, which is tested last by the outer
        bool keepsEditing;
        bool fileWritten;
    };
    // The dialogs keep one answer between them, so the one typed last decides for both. In "quit
    // n, save y" the nested save reads "y" and writes the file; back in the quit dialog that same
    // "y" is tested in place of the "n", and the program ends. In "save y, quit n" the "n" keeps
    // the editor open and also cancels the save.
    const Case cases[] = {
        {"save y, quit n", true, "y", "n", true, false},  {"save n, quit n", true, "n", "n", true, false},
        {"save y, quit y", true, "y", "y", false, false}, {"save n, quit N", true, "n", "N", true, false},
        {"quit y, save n", false, "y", "n", true, false}, {"quit n, save N", false, "n", "N", true, false},
        {"quit n, save y", false, "n", "y", false, true}, {"quit y, save yes", false, "y", "yes", false, true},
    };
    for (const Case& c : cases) {
        TempDir d;
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 10, 10);
        s.press(keys::space).checkpoint("before");
        s.press(keys::f(c.saveFirst ? 3 : 10)).press(keys::f(c.saveFirst ? 10 : 3)).line(c.outer);
        s.line(c.inner);
        // A file name is asked for when the nested save was not refused. With the save opened
        // first there is none to type in these cases: either the quit ends the program before the
        // save goes on, or its "n" cancels the save.
        if (!c.saveFirst && c.inner[0] != 'n' && c.inner[0] != 'N') {
            s.line(d.file("a.spr")).press(keys::escape);  // the nested save goes on
        }
        s.idle(1).checkpoint("after");
        const RunOutcome outcome = runEditor(h);
        if (c.keepsEditing) {
            EXPECT_TRUE(outcome.scriptExhausted()) << c.name;
            EXPECT_EQ(h.checkpoint("after").pixels, h.checkpoint("before").pixels) << c.name;
        } else {
            ASSERT_FALSE(outcome.scriptExhausted()) << c.name;
            EXPECT_EQ(*outcome.ending, EndReason::quitConfirmed) << c.name;
        }
        EXPECT_EQ(std::filesystem::exists(d.file("a.spr")), c.fileWritten) << c.name;
        // This also catches a file written under some other name, which the check for a.spr would
        // miss.
        EXPECT_EQ(std::filesystem::is_empty(d.path), !c.fileWritten) << c.name;
    }
}

TEST_F(EndingsTest, ABreakTypedIntoAnyPromptEndsTheProgram) {
    using Lead = std::function<void(platform::Script&)>;
    struct Prompt {
        const char* name;
        Lead lead;  // brings the program to the prompt and types into it
        int row;
        std::string shown;  // the row with the prompt, the typed text and the break
    };
    // The leads type their text without Enter, so the break arrives in a half-typed line. The
    // expected row is the prompt, that text and *Break* run together, and nothing after it.
    const Prompt prompts[] = {
        {"size prompt", [](platform::Script& s) { s.press(keys::space).press(keys::backspace).type("12"); }, 1,
         "Set the size for the sprite (x,y): 12*Break*"},
        {"save question", [](platform::Script& s) { openEditor(s, 10, 10).press(keys::f(3)).type("y"); }, 10,
         from(10, "ARE YOU SURE YOU WANT TO SAVE (Y,N)y*Break*")},
        {"file name", [](platform::Script& s) { openEditor(s, 10, 10).press(keys::f(3)).line("y").type("ab"); }, 20,
         from(20, "Name of the file:ab*Break*")},
        {"quit question", [](platform::Script& s) { openEditor(s, 10, 10).press(keys::f(10)).type("y"); }, 10,
         from(10, "ARE YOU SURE YOU WANT TO QUIT (Y,N)y*Break*")},
    };
    struct BreakKey {
        const char* name;
        platform::PcKey key;
    };
    const BreakKey breaks[] = {{"Ctrl+C", keyC}, {"Ctrl+Break", keys::pauseBreak}};
    for (const Prompt& p : prompts) {
        for (const BreakKey& b : breaks) {
            const std::string what = std::string(b.name) + " in the " + p.name;
            platform::HeadlessHost h;
            p.lead(h.script());
            // The first checkpoint is reached while the program waits for a key below the break;
            // Esc ends that wait and with it the program, so "later" stays unreached.
            h.script().press(b.key, ctrl).checkpoint("waiting").press(keys::escape).checkpoint("later");
            const RunOutcome outcome = runEditor(h);
            ASSERT_FALSE(outcome.scriptExhausted()) << what;
            EXPECT_EQ(*outcome.ending, EndReason::breakKey) << what;
            const platform::Snapshot& s = h.checkpoint("waiting");
            EXPECT_EQ(s.textRow(p.row), row80(p.shown)) << what;
            EXPECT_EQ(s.textRow(p.row + 1), row80("Hit any key to return to system")) << what;
            EXPECT_FALSE(h.hasCheckpoint("later")) << what << ": one key ends the wait";
            EXPECT_TRUE(allBlack(h.current())) << what;
        }
    }
}

TEST_F(EndingsTest, BreakKeysInTheEditorDoNothing) {
    openEditor(script, 10, 10);
    checkpoint("before");
    // The same two key combinations end the program at a prompt. Here no line is being read, and
    // the script must run to its end with the picture unchanged.
    script.press(keyC, ctrl).press(keys::pauseBreak, ctrl).idle(2);
    checkpoint("after");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("after").pixels, at("before").pixels);
}

TEST_F(EndingsTest, ClosingTheWindow) {
    using Lead = std::function<void(platform::Script&)>;
    struct Case {
        const char* when;
        Lead lead;
        std::optional<EndReason> ending;  // at once; none when the quit question is asked instead
    };
    // Of these states just the editor itself asks first. A break typed into the quit question has
    // already settled that the program ends, so closing the window during the wait after it ends
    // the program at once, without a question.
    const Case cases[] = {
        {"on the instruction screen", [](platform::Script&) {}, EndReason::windowClosed},
        {"at the size prompt", [](platform::Script& s) { s.press(keys::space).type("1"); }, EndReason::windowClosed},
        {"at a refused size", [](platform::Script& s) { s.press(keys::backspace).line("99,1"); },
         EndReason::windowClosed},
        {"in the editor", [](platform::Script& s) { openEditor(s, 10, 10); }, std::nullopt},
        {"waiting after a break",
         [](platform::Script& s) { openEditor(s, 10, 10).press(keys::f(10)).press(keyC, ctrl); },
         EndReason::windowClosed},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        c.lead(h.script());
        // The checkpoint after the close is reached only if the program lives on, which tells the
        // two outcomes apart.
        h.script().checkpoint("before").close().checkpoint("closed");
        const RunOutcome outcome = runEditor(h);
        if (c.ending) {
            ASSERT_FALSE(outcome.scriptExhausted()) << c.when;
            EXPECT_EQ(*outcome.ending, *c.ending) << c.when;
            EXPECT_FALSE(h.hasCheckpoint("closed")) << c.when;
        } else {
            // No answer is scripted, so the script runs out with the question still open; the row
            // therefore ends right after "(Y,N)".
            EXPECT_TRUE(outcome.scriptExhausted()) << c.when;
            EXPECT_EQ(h.checkpoint("closed").textRow(10), row80(from(10, "ARE YOU SURE YOU WANT TO QUIT (Y,N)")))
                << c.when;
        }
    }
}

TEST_F(EndingsTest, ClosingTheEditorWindowAsksAsF10Would) {
    struct Case {
        const char* answer;
        bool keepsEditing;
    };
    for (const Case& c : {Case{"n", true}, Case{"", false}, Case{"y", false}}) {
        platform::HeadlessHost h;
        openEditor(h.script(), 10, 10).press(keys::space).checkpoint("before");
        // No F10 is pressed: the line goes straight to the question that the close itself brings
        // up, and it is judged as in QuitAnswers, where an empty answer quits too.
        h.script().close().line(c.answer).idle(1).checkpoint("after");
        const RunOutcome outcome = runEditor(h);
        if (c.keepsEditing) {
            EXPECT_TRUE(outcome.scriptExhausted()) << c.answer;
            EXPECT_EQ(h.checkpoint("after").pixels, h.checkpoint("before").pixels) << c.answer;
        } else {
            ASSERT_FALSE(outcome.scriptExhausted()) << c.answer;
            EXPECT_EQ(*outcome.ending, EndReason::quitConfirmed) << c.answer;
        }
    }
}

// The headless host with one difference: once the script has passed the
// checkpoint "arm", the window is closed during the next poll between steps,
// as a window system delivers it whenever the program looks for events.
class CloseAtAPollHost final : public WrappedHeadlessHost {
public:
    void pollEvents(platform::EventSink& sink) override {
        if (!closed_ && inner.hasCheckpoint("arm")) {
            // Set before the sink is called, so that a poll made while the sink handles the
            // request cannot send a second close.
            closed_ = true;
            sink.onCloseRequested();
        }
    }

private:
    bool closed_ = false;
};

TEST_F(EndingsTest, ClosingTheWindowAsksEvenWhenTheKeysAreAboutToGoOff) {
    // Each lead passes "arm" just before the keys are next turned off by a
    // grid redraw, whose poll then brings the close: the request must outlast
    // the keys going off and on again.
    using Lead = std::function<void(platform::Script&)>;
    struct Case {
        const char* when;
        Lead lead;
        const char* readout;  // after the answer "n"
    };
    const Case cases[] = {
        {"the editor screen just drawn",
         [](platform::Script& s) {
             s.press(keys::space).press(keys::backspace).type("10,10").checkpoint("arm").press(keys::enter);
         },
         "cursor: 1 , 1   "},
        {"a cursor move", [](platform::Script& s) { openEditor(s, 10, 10).checkpoint("arm").press(keys::keypadRight); },
         "cursor: 1 , 2   "},
    };
    for (const Case& c : cases) {
        CloseAtAPollHost h;
        c.lead(h.inner.script());
        // The lead's last key is followed directly by "asked", so the question must be up by then
        // without further input. The "n" then returns to the editor, where "editing" shows whether
        // the interrupted work was completed.
        h.inner.script().checkpoint("asked").line("n").idle(1).checkpoint("editing");
        spritefile::PosixFileSystem files;
        std::optional<EndReason> ending;
        // The program is run directly on the wrapped host, so both ways out arrive here as
        // exceptions. An EndSignal leaves its reason in `ending`; a script that has run out leaves
        // it empty, which is the result wanted after "n".
        try {
            editor::runProgram(h, files);
        } catch (const devices::EndSignal& end) {
            ending = end.reason;
        } catch (const platform::ScriptExhausted&) {
        }
        EXPECT_FALSE(ending.has_value()) << c.when;
        ASSERT_TRUE(h.inner.hasCheckpoint("asked")) << c.when;
        EXPECT_EQ(h.inner.checkpoint("asked").textRow(10), row80(from(10, "ARE YOU SURE YOU WANT TO QUIT (Y,N)")))
            << c.when;
        ASSERT_TRUE(h.inner.hasCheckpoint("editing")) << c.when;
        // Sixteen characters take in the blanks behind the numbers. After the cursor move the
        // readout must be "1 , 2": the move whose redraw the close interrupted has still taken
        // effect.
        EXPECT_EQ(h.inner.checkpoint("editing").textRow(2).substr(0, 16), c.readout) << c.when;
    }
}

}  // namespace
}  // namespace morv::testing
