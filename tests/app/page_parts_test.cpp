// What the page's main reads off the editor screen (the sprite's size from
// its grid) and what it keeps of the sprite (every frame, through the
// program's watch), against the real program on the headless host and the
// file its save wrote; and when it keeps unsaved work.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/web/editor_screen.h"
#include "app/web/unsaved_work.h"
#include "editor/program.h"
#include "platform/pc_keys.h"
#include "spritefile/sprite_file.h"
#include "support/editor_run.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"
#include "support/wrapped_host.h"

namespace morv::testing {
namespace {

using app::web::SpriteSize;
using platform::keys::f;
namespace keys = platform::keys;

// Every present, as the page's host sees it: whether the editor screen is
// up, and the file the page would keep, read through the watch and taken
// at once (the clock steps more than a second between presents).
class ScreenWatcher final : public WrappedHeadlessHost {
public:
    editor::SpriteWatch watch;
    app::web::UnsavedWork work;
    std::vector<std::optional<SpriteSize>> screens;  // one a change of screen
    std::vector<Bytes> kept;

    void present(const platform::Frame& frame) override {
        inner.present(frame);
        const std::optional<SpriteSize> size = app::web::editorScreenSprite(frame);
        if (screens.empty() || screens.back() != size) {
            screens.push_back(size);
        }
        if (size && watch.sprite != nullptr) {
            work.shownSprite(*watch.sprite);
        }
        clockMs_ += 2000;
        if (std::optional<Bytes> file = work.takeDue(clockMs_)) {
            kept.push_back(std::move(*file));
        }
    }

private:
    std::int64_t clockMs_ = 0;
};

// Runs the program with the watcher's watch until the script is used up.
void runWatched(ScreenWatcher& host) {
    spritefile::PosixFileSystem files;
    try {
        editor::runProgram(host, files, {}, &host.watch);
    } catch (const devices::EndSignal&) {
    } catch (const platform::ScriptExhausted&) {
    }
    EXPECT_EQ(host.watch.sprite, nullptr) << "the watch names no sprite once the program has ended";
}

TEST(UnsavedWork, KeptAsTheSaveWritesTheSpriteEveryFrame) {
    using Keys = std::function<void(platform::Script&, int width, int height)>;
    // Colours 1 to 3 down the first column and along the last row, the
    // cursor ending on the bottom right cell, where its outline crosses both
    // outer lines of the grid.
    const Keys paintEdges = [](platform::Script& s, int width, int height) {
        for (int r = 0; r < height; r += 2) {
            s.press(keys::space).press(f(1));
            for (int k = 0; k < 2 && r + k + 1 < height; ++k) s.press(keys::keypadDown);
        }
        for (int k = 0; k + 1 < height; ++k) s.press(keys::keypadDown);
        for (int col = 0; col < width; col += 3) {
            s.press(keys::space);
            for (int k = 0; k < 3 && col + k + 1 < width; ++k) s.press(keys::keypadRight);
        }
        s.press(f(2)).press(keys::space);
    };
    // A second frame, a copy (Ctrl+N) painted on, a third that is a copy of
    // it, and the first frame back on view: the frames not on view are in
    // the file only through the sprite, not the screen.
    constexpr platform::PcKey keyN{platform::scan::n};
    const platform::KeyModifiers ctrl{.ctrl = true};
    const Keys threeFrames = [&](platform::Script& s, int, int) {
        s.press(keys::space).press(keyN, ctrl).press(keys::keypadRight).press(f(1)).press(keys::space);
        s.press(keyN, ctrl).press(keys::pageUp).press(keys::pageUp);
    };
    struct Case {
        int width, height;
        const Keys& keys;
        std::size_t records;
    };
    // The smallest and largest, sizes around the bit planes' bytes, one
    // whose record is larger than its cell count; and frames.
    const Case cases[] = {{1, 1, paintEdges, 1},   {7, 3, paintEdges, 1},   {8, 1, paintEdges, 1},
                          {9, 2, paintEdges, 1},   {16, 16, paintEdges, 1}, {17, 49, paintEdges, 1},
                          {90, 49, paintEdges, 1}, {90, 1, paintEdges, 1},  {5, 3, threeFrames, 3},
                          {90, 49, threeFrames, 3}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + " by " + std::to_string(c.height) + ", " +
                                 std::to_string(c.records) + " frame(s)";
        TempDir dir;
        ScreenWatcher host;
        platform::Script& s = host.inner.script();
        openEditor(s, c.width, c.height);
        c.keys(s, c.width, c.height);
        const std::string file = dir.file("saved.spr");
        s.press(f(3)).line("y").line(file).press(keys::escape).press(f(10)).line("y").press(keys::escape);
        runWatched(host);

        // The instructions, the size prompt: none; the editor screen; the
        // save's question and its note: none; the editor again; the quit
        // question and the farewell: none.
        const SpriteSize size{c.width, c.height};
        const std::vector<std::optional<SpriteSize>> expected{std::nullopt, size, std::nullopt, size, std::nullopt};
        EXPECT_EQ(host.screens, expected) << what;
        const Bytes saved = readBytes(file);
        ASSERT_FALSE(host.kept.empty()) << what << ": the edits were kept";
        EXPECT_EQ(host.kept.back(), saved) << what << ": the file kept last is the file the save wrote";
        EXPECT_EQ(spritefile::decodeSpriteFile(host.kept.back()).info.records.size(), c.records) << what;
        const Bytes blank = app::web::keptSpriteFile(editor::Sprite(c.width, c.height));
        EXPECT_EQ(std::count(host.kept.begin(), host.kept.end(), blank), 0)
            << what << ": the sprite as it came up is not kept";
    }
}

TEST(EditorScreen, TheWorkingAreaHoldsTheGridAndNothingBeyondIt) {
    EXPECT_EQ(app::web::workingArea({16, 16}), (app::web::WorkingArea{231, 131}));
    EXPECT_EQ(app::web::workingArea({90, 49}), (app::web::WorkingArea{601, 296}));
}

TEST(UnsavedWork, KeptWhenItDiffersFromWhatIsSafeAtMostOnceASecond) {
    using Bytes = app::web::UnsavedWork::Bytes;
    const Bytes blank{0}, a{1}, b{2}, c{3};
    struct Step {
        std::int64_t ms;
        enum { show, save, take } action;
        Bytes file;                 // shown
        std::optional<Bytes> kept;  // what takeDue gives at `ms`
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the sprite as it came up needs no keeping",
         {{0, Step::show, blank, {}}, {5000, Step::take, {}, std::nullopt}}},
        {"the first change is kept at once",
         {{0, Step::show, blank, {}}, {10, Step::show, a, {}}, {10, Step::take, {}, a}}},
        {"later changes within the second wait for it, and the newest is kept",
         {{0, Step::show, blank, {}},
          {10, Step::show, a, {}},
          {10, Step::take, {}, a},
          {300, Step::show, b, {}},
          {600, Step::show, c, {}},
          {1009, Step::take, {}, std::nullopt},
          {1010, Step::take, {}, c},
          {5000, Step::take, {}, std::nullopt}}},
        {"after a save the sprite shown is safe: what waited is dropped, and it is not kept again",
         {{0, Step::show, blank, {}},
          {10, Step::show, a, {}},
          {10, Step::take, {}, a},
          {100, Step::show, b, {}},
          {200, Step::save, {}, {}},
          {300, Step::show, b, {}},
          {2000, Step::take, {}, std::nullopt},
          {2100, Step::show, c, {}},
          {2100, Step::take, {}, c},
          {2200, Step::show, b, {}},
          {3200, Step::take, {}, std::nullopt}}},
        {"back to what is kept or safe: nothing waits",
         {{0, Step::show, blank, {}},
          {10, Step::show, a, {}},
          {10, Step::take, {}, a},
          {100, Step::show, b, {}},
          {200, Step::show, a, {}},
          {2000, Step::take, {}, std::nullopt},
          {2100, Step::show, b, {}},
          {2200, Step::show, blank, {}},
          {3000, Step::take, {}, std::nullopt}}},
    };
    for (const auto& test : cases) {
        app::web::UnsavedWork work;
        for (const Step& step : test.steps) {
            switch (step.action) {
            case Step::show: work.shown(step.file); break;
            case Step::save: work.saved(); break;
            case Step::take:
                EXPECT_EQ(work.takeDue(step.ms), step.kept) << test.what << " at " << step.ms << " ms";
                break;
            }
        }
    }
}

TEST(UnsavedWork, TheWaitUntilDue) {
    app::web::UnsavedWork work;
    work.shown({0});
    EXPECT_EQ(work.msUntilDue(0), std::nullopt);
    work.shown({1});
    EXPECT_EQ(work.msUntilDue(0), 0);
    ASSERT_TRUE(work.takeDue(100));
    work.shown({2});
    EXPECT_EQ(work.msUntilDue(400), 700);
    EXPECT_EQ(work.msUntilDue(1500), 0);
}

}  // namespace
}  // namespace morv::testing
