/*
 * Plays a random but seeded session against the real editor and checks its state as it goes.
 * runSoak writes the whole script before the editor starts, then runs the editor on a host that
 * calls back before each wait or idle. That callback compares cursor, colour, sprite and preview,
 * and decodes each saved file once it appears. Findings collect in the report, and the run
 * normally ends when the script is used up.
 */
#include "support/soak.h"

#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "devices/error.h"
#include "devices/machine.h"
#include "editor/editor.h"
#include "platform/headless/headless_host.h"
#include "spritefile/file_system.h"
#include "spritefile/sprite_file.h"
#include "support/editor_run.h"
#include "support/wrapped_host.h"

namespace morv::testing {

namespace {

namespace keys = platform::keys;

// The headless host that looks at the program before every wait, when the
// program is waiting and its state is whole.
class ObservedHost final : public WrappedHeadlessHost {
public:
    explicit ObservedHost(std::function<void()> observe) : observe_(std::move(observe)) {}

    void waitEvents(platform::EventSink& sink, std::chrono::milliseconds limit) override {
        // Looks before the inner host delivers more input, so the checks see the result of the
        // input already handled.
        observe_();
        inner.waitEvents(sink, limit);
    }
    void idle(platform::EventSink& sink) override {
        observe_();
        inner.idle(sink);
    }

private:
    std::function<void()> observe_;
};

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether any pixel of the preview on page 0 is not the sprite's cell.
bool previewDiffers(const devices::Screen& screen, const editor::Sprite& sprite) {
    for (int j = 0; j < sprite.height(); ++j) {
        for (int i = 0; i < sprite.width(); ++i) {
            // The preview has one pixel per cell with its corner at (40, 50): cell (3, 2) is pixel
            // (43, 52).
            if (screen.pixel(0, 40 + i, 50 + j) != sprite.at(i, j)) {
                return true;
            }
        }
    }
    return false;
}

// Appends the actions to the script without running anything, and records the name of each
// accepted save in script order. The limits on `p` are cumulative, so `p < 50` after `p < 35` is a
// 15 percent share. Adding, removing or reordering a draw from `random` changes what a given seed
// plays from there on.
void generate(platform::Script& script, std::mt19937_64& random, long actions, const std::filesystem::path& dir,
              std::vector<std::filesystem::path>& saveNames) {
    const platform::PcKey moves[] = {keys::keypadUp, keys::keypadDown, keys::keypadLeft, keys::keypadRight,
                                     keys::up,       keys::down,       keys::left,       keys::right};
    std::uniform_int_distribution<int> percent(0, 99);
    bool buttonDown = false;
    for (long a = 0; a < actions; ++a) {
        const int p = percent(random);
        if (p < 35) {
            script.press(moves[random() % 8]);
        } else if (p < 50) {
            script.pointer(static_cast<int>(random() % 700), static_cast<int>(random() % 400));
        } else if (p < 58) {
            // Tracks button 0 so that presses and releases alternate, and so that a save further
            // down knows whether to release it.
            buttonDown = !buttonDown;
            script.button(0, buttonDown);
        } else if (p < 60) {
            script.button(1, random() % 2 == 0);
        } else if (p < 75) {
            script.press(keys::space);
        } else if (p < 82) {
            script.press(keys::f(1));
        } else if (p < 89) {
            script.press(keys::f(2));
        } else if (p < 92) {
            script.idle(static_cast<int>(random() % 5) + 1);
        } else if (p < 94) {
            script.press(keys::f(static_cast<int>(random() % 6) + 4));
        } else if (p < 95) {
            // An editing command of the editor's page: a letter, Esc, or an
            // arrow with Shift or Ctrl (Ctrl then let go or not).
            const platform::PcKey commands[] = {{0x21}, {0x13}, {0x23}, {0x2F}, {0x19}, {0x26}, keys::escape};
            // 0 to 6 pick from `commands`, 7 is an arrow with Shift, 8 an arrow with Ctrl, 9 a
            // frame command and 10 F5.
            const int pick = static_cast<int>(random() % 11);
            if (pick < 7) {
                script.press(commands[pick]);
            } else if (pick == 9) {
                // The frames: step, add, take out.
                const int which = static_cast<int>(random() % 4);
                if (which < 2) {
                    script.press(which == 0 ? keys::pageDown : keys::pageUp);
                } else {
                    script.press(which == 2 ? platform::PcKey{0x31} : keys::del, platform::KeyModifiers{.ctrl = true});
                }
            } else if (pick == 10) {
                script.press(keys::f(5));
            } else {
                const platform::KeyModifiers held =
                    pick == 7 ? platform::KeyModifiers{.shift = true} : platform::KeyModifiers{.ctrl = true};
                // The second half of `moves` holds the arrows that are not on the keypad.
                script.press(moves[4 + random() % 4], held);
                if (random() % 2 == 0) {
                    script.keyUp(pick == 7 ? keys::leftShift : keys::leftCtrl);
                }
            }
        } else if (p < 97) {
            // Both answers decline to quit; an accepted one would end the run early and be
            // reported as a problem.
            script.press(keys::f(10)).line(random() % 2 == 0 ? "n" : "No");
        } else if (random() % 8 == 0) {
            // A save, with the button up so nothing paints while it runs.
            if (buttonDown) {
                script.button(0, false);
                buttonDown = false;
            }
            // Numbered by the saves so far: soak0.spr, soak1.spr and so on. The directory must not
            // already hold such files, because the observer takes a file's existence as proof that
            // its save has run.
            const auto name = dir / ("soak" + std::to_string(saveNames.size()) + ".spr");
            saveNames.push_back(name);
            // The space answers the wait after the save; the file is checked when that wait
            // begins, before later actions can change the sprite.
            script.press(keys::f(3)).line("y").line(name.string()).press(keys::space);
        } else {
            script.press(keys::f(3)).line("n");
        }
    }
}

}  // namespace

SoakReport runSoak(std::uint64_t seed, long actions, const std::filesystem::path& directory) {
    std::mt19937_64 random(seed);
    SoakReport report;
    report.actions = actions;
    // Widths run from 1 to 90 and heights from 1 to 49, so zero is never asked for.
    report.spriteWidth = static_cast<int>(random() % 90) + 1;
    report.spriteHeight = static_cast<int>(random() % 49) + 1;

    // Both stay null until the objects exist, since the host must be built before the machine that
    // uses it; the observer returns early until then.
    devices::Machine* machine = nullptr;
    editor::Editor* editor = nullptr;
    std::function<void()> observe;
    // The lambda holds a reference because `observe` is assigned further down. Passing `observe`
    // itself would copy it while empty, and calling an empty std::function throws.
    ObservedHost observed([&observe] { observe(); });
    platform::HeadlessHost& host = observed.inner;
    openEditor(host.script(), report.spriteWidth, report.spriteHeight);
    std::vector<std::filesystem::path> saveNames;
    generate(host.script(), random, actions, directory, saveNames);
    // Counted before the run, which uses the script up.
    report.scriptItems = static_cast<long>(host.script().items().size());
    report.saves = static_cast<int>(saveNames.size());

    std::size_t nextToVerify = 0;
    bool differenceReported = false;
    auto problem = [&](std::string text) {
        // The observer runs at each wait, so a lasting fault would repeat; the first 20 entries
        // are kept.
        if (report.problems.size() < 20) {
            report.problems.push_back(std::move(text));
        }
    };
    observe = [&] {
        // A width of 0 means that the size has not been settled yet, so there is no grid to check.
        if (editor == nullptr || editor->state().spriteWidth == 0) {
            return;
        }
        const editor::EditorState& s = editor->state();
        if (s.cursorColumn < 0 || s.cursorColumn >= s.spriteWidth || s.cursorRow < 0 || s.cursorRow >= s.spriteHeight) {
            problem("cursor off the grid at " + std::to_string(s.cursorColumn) + "," + std::to_string(s.cursorRow));
        }
        if (s.currentColour < 0 || s.currentColour > 15) {
            problem("colour " + std::to_string(s.currentColour));
        }
        // The sprite the editor keeps is what its preview shows, and so what
        // a save would capture.
        const editor::Sprite& sprite = editor->sprite();
        // Sizes are compared first because previewDiffers walks the sprite's own size, which would
        // prove little if the editor's state disagreed.
        if (sprite.width() != s.spriteWidth || sprite.height() != s.spriteHeight) {
            problem("the sprite is " + std::to_string(sprite.width()) + "x" + std::to_string(sprite.height()));
        } else if (!differenceReported && previewDiffers(machine->screen(), sprite)) {
            differenceReported = true;  // once tells it
            problem("the sprite differs from its preview");
        }
        // A save's file has just been written when its closing wait starts;
        // the preview on page 0 is still what the save captured.
        while (nextToVerify < saveNames.size() && std::filesystem::exists(saveNames[nextToVerify])) {
            const auto bytes = readFile(saveNames[nextToVerify]);
            const auto decoded = spritefile::decodeSpriteFile(bytes);
            if (!decoded.ok() || decoded.info.width != s.spriteWidth || decoded.info.height != s.spriteHeight ||
                !decoded.info.whole) {
                problem(saveNames[nextToVerify].string() + ": " + decoded.message + " " +
                        std::to_string(decoded.info.width) + "x" + std::to_string(decoded.info.height) + " whole " +
                        std::to_string(decoded.info.whole) + " bytes " + std::to_string(bytes.size()));
            } else {
                // Every frame as the sprite holds it, the one on view as the
                // preview shows it.
                const std::vector<spritefile::SpritePixels> frames = spritefile::allRecordPixels(bytes, decoded.info);
                // The frame count must agree before the loop, which indexes the decoded frames by
                // the sprite's frame numbers; a mismatch clears `same` and skips it.
                bool same = static_cast<int>(frames.size()) == sprite.frameCount();
                for (int f = 0; f < sprite.frameCount() && same; ++f) {
                    const std::span<const std::uint8_t> cells = sprite.frameCells(f);
                    same = frames[static_cast<std::size_t>(f)].attributes == std::vector(cells.begin(), cells.end());
                }
                // Null when a frame already differs; the loops below test `same` before they use
                // the pointer.
                const spritefile::SpritePixels* onView =
                    same ? &frames[static_cast<std::size_t>(sprite.frameOnView())] : nullptr;
                for (int j = 0; j < s.spriteHeight && same; ++j) {
                    for (int i = 0; i < s.spriteWidth && same; ++i) {
                        same = onView->at(i, j) == machine->screen().pixel(0, 40 + i, 50 + j);
                    }
                }
                if (same) {
                    ++report.savesVerified;
                } else {
                    problem(saveNames[nextToVerify].string() + " does not hold the preview and the sprite");
                }
            }
            // Moves on after a failure too, so each file is judged once, against the sprite as it
            // was when saved.
            ++nextToVerify;
        }
    };

    devices::Machine theMachine(observed);
    spritefile::PosixFileSystem files;
    editor::Editor theEditor(theMachine, files);
    // Set once both are constructed and before the run starts; from here the observer really
    // checks.
    machine = &theMachine;
    editor = &theEditor;
    try {
        // ScriptExhausted is the expected way out and adds nothing to the report. A program error
        // or an end signal counts as a problem, as the script declines each quit it asks for.
        theEditor.startAndEdit();
    } catch (const platform::ScriptExhausted&) {
    } catch (const devices::ProgramError& e) {
        problem(std::string("error ") + std::to_string(e.number()) + " " + e.what());
    } catch (const devices::EndSignal&) {
        problem("the program ended");
    }
    return report;
}

}  // namespace morv::testing
