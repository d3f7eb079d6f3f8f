// What the page's main reads off the editor screen (the sprite's size from
// its grid, the file a save would write from its preview), against frames
// of the real program on the headless host and the file its save wrote; and
// when it keeps unsaved work.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/web/editor_screen.h"
#include "app/web/unsaved_work.h"
#include "platform/pc_keys.h"
#include "support/editor_run.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"
#include "support/wrapped_host.h"

namespace morv::testing {
namespace {

using app::web::SpriteSize;
using platform::keys::f;
namespace keys = platform::keys;

// Every present, as the page's main sees it.
class ScreenWatcher final : public WrappedHeadlessHost {
public:
    struct Seen {
        std::optional<SpriteSize> sprite;
        Bytes preview;  // the file a save would write, when on the editor screen
    };
    std::vector<Seen> seen;

    void present(const platform::Frame& frame) override {
        inner.present(frame);
        Seen s{app::web::editorScreenSprite(frame), {}};
        if (s.sprite) {
            s.preview = app::web::previewFile(frame, *s.sprite);
        }
        seen.push_back(std::move(s));
    }
};

TEST(EditorScreen, TheSpriteAndThePreviewAsTheSaveWritesThem) {
    struct Case {
        int width, height;
    };
    // The smallest and largest, sizes around the bit planes' bytes, and one
    // whose record is larger than its cell count.
    const Case cases[] = {{1, 1}, {7, 3}, {8, 1}, {9, 2}, {16, 16}, {17, 49}, {90, 49}, {90, 1}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + " by " + std::to_string(c.height);
        TempDir dir;
        ScreenWatcher host;
        platform::Script& s = host.inner.script();
        openEditor(s, c.width, c.height);
        // Colours 1 to 3 down the first column and along the last row, the
        // cursor ending on the bottom right cell, where its outline crosses
        // both outer lines of the grid.
        for (int r = 0; r < c.height; r += 2) {
            s.press(keys::space).press(f(1));
            for (int k = 0; k < 2 && r + k + 1 < c.height; ++k) s.press(keys::keypadDown);
        }
        for (int k = 0; k + 1 < c.height; ++k) s.press(keys::keypadDown);
        for (int col = 0; col < c.width; col += 3) {
            s.press(keys::space);
            for (int k = 0; k < 3 && col + k + 1 < c.width; ++k) s.press(keys::keypadRight);
        }
        s.press(f(2)).press(keys::space);
        const std::string file = dir.file("saved.spr");
        s.press(f(3)).line("y").line(file).press(keys::escape).press(f(10)).line("y").press(keys::escape);
        spritefile::PosixFileSystem files;
        const RunOutcome outcome = runEditor(host, files);
        ASSERT_FALSE(outcome.scriptExhausted()) << what;

        std::vector<std::optional<SpriteSize>> sprites;
        const ScreenWatcher::Seen* lastEditor = nullptr;
        for (const auto& seen : host.seen) {
            if (sprites.empty() || sprites.back() != seen.sprite)
                sprites.push_back(seen.sprite);
            if (seen.sprite)
                lastEditor = &seen;
        }
        // The instructions, the size prompt: none; the editor screen; the
        // save's question and its note: none; the editor again; the quit
        // question and the farewell: none.
        const SpriteSize size{c.width, c.height};
        const std::vector<std::optional<SpriteSize>> expected{std::nullopt, size, std::nullopt, size, std::nullopt};
        EXPECT_EQ(sprites, expected) << what;
        ASSERT_NE(lastEditor, nullptr) << what;
        EXPECT_EQ(lastEditor->preview, readBytes(file)) << what << ": the preview is the file the save wrote";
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
