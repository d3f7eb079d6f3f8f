// The editor's own costs on the headless host, on the largest grid (90 by
// 49): start-up to the first frame, a cursor move, a mouse paint, and every
// editing command beside them, each with the cells it changes drawn and
// presented. Each figure is the time of the measured keys alone
// (bench/timed_host.h), counter "each": seconds per action.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <cstdint>
#include <vector>

#include "editor/editor_state.h"
#include "platform/headless/headless_host.h"
#include "pngread/sprite_opener.h"
#include "spritefile/file_system.h"
#include "spritefile/safe_write.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"
#include "support/editor_run.h"
#include "support/temp_dir.h"
#include "timed_host.h"

namespace {

namespace keys = morv::platform::keys;
using morv::bench::TimedHost;
using morv::platform::KeyModifiers;
using morv::platform::PcKey;
using morv::platform::Script;
using morv::spritefile::SpritePixels;

constexpr int columns = 90;
constexpr int rows = 49;
constexpr PcKey keyF{0x21}, keyR{0x13}, keyH{0x23}, keyV{0x2F}, keyL{0x26}, keyZ{0x2C}, keyY{0x15};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};

// A 90 by 49 frame with the colour colourAt(column, row) in each cell.
template <typename ColourAt>
SpritePixels picture(ColourAt colourAt) {
    SpritePixels p{columns, rows, {}};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            p.attributes.push_back(static_cast<std::uint8_t>(colourAt(c, r) & 0x0F));
        }
    }
    return p;
}
// A picture with detail everywhere: runs of one to a few cells in every row,
// and no cell the same as its mirror image or its neighbour in a shift.
SpritePixels detailed(int seed = 0) {
    return picture([seed](int c, int r) { return (c * 7 + r * 3 + c * r / 5 + seed) % 16; });
}
// A checkerboard of colours 0 and 15: a replace of one of them changes
// every other cell, each a run of its own.
SpritePixels checkerboard() {
    return picture([](int c, int r) { return (c + r) % 2 == 0 ? 0 : 15; });
}

// The sprite as the preview shows it at the end of a run.
SpritePixels shown(const TimedHost& host) {
    namespace layout = morv::editor::layout;
    const morv::platform::Snapshot screen = host.inner().current();
    return picture([&](int c, int r) { return screen.pixel(layout::previewLeft + c, layout::previewTop + r); });
}

// The current colour stepped with F1 and F2, which stop at 15 and 0: from
// colour 1 (as the editor starts) up to `high`, down to `low`, and so on.
class ColourSteps {
public:
    ColourSteps(int low, int high) : low_(low), high_(high) {}
    // The next colour; its key goes into `script` when there is one.
    int next(Script* script = nullptr) {
        if (colour_ + step_ > high_ || colour_ + step_ < low_) {
            step_ = -step_;
        }
        colour_ += step_;
        if (script != nullptr) {
            script->press(keys::f(step_ > 0 ? 1 : 2));
        }
        return colour_;
    }
    // The colour after `steps` steps from colour 1.
    static int after(int steps, int low, int high) {
        ColourSteps c(low, high);
        for (int k = 0; k < steps; ++k) c.next();
        return c.colour_;
    }

private:
    int low_;
    int high_;
    int colour_ = 1;
    int step_ = 1;
};

// Runs the editor once per iteration on the script `build` writes (the
// frames of `frames` opened, or a new 90 by 49 sprite when it is empty),
// and reports the measured actions' time.
// `ends` holds for the picture a run ends with when the run did what was
// to be measured; a run that ends otherwise, or rings the bell, did not.
using Ending = std::function<bool(const SpritePixels&)>;
Ending showing(SpritePixels expected) {
    return [expected = std::move(expected)](const SpritePixels& p) { return p == expected; };
}

template <typename Build>
void timedRuns(benchmark::State& state, const std::vector<SpritePixels>& frames, Build build, const Ending& ends) {
    double seconds = 0;
    long actions = 0;
    morv::spritefile::PosixFileSystem files;
    for (auto _ : state) {
        TimedHost host;
        if (frames.empty()) {
            morv::testing::openEditor(host.script(), columns, rows);
        } else {
            host.script().press(keys::space);  // leaves the instruction screen
        }
        build(host);
        morv::testing::runEditor(host, files, frames);
        state.SetIterationTime(host.seconds());
        seconds += host.seconds();
        actions += host.actions();
        if (host.inner().bellCount() != 0 || !ends(shown(host))) {
            state.SkipWithError("the run did not end with the picture its actions make");
            return;
        }
    }
    state.counters["each"] = actions > 0 ? seconds / static_cast<double>(actions) : 0;
}

// Odd, so that a run of mirrors or frame steps ends on the other picture.
constexpr int actionsPerRun = 201;

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        morv::platform::HeadlessHost host;
        morv::testing::runEditor(host);  // the empty script ends the run at the first wait
        benchmark::DoNotOptimize(host.presentCount());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMicrosecond);

const SpritePixels blank = picture([](int, int) { return 0; });

// The cursor's outline and the readout change; the whole grid is drawn again.
void BM_CursorMove90x49(benchmark::State& state) {
    timedRuns(
        state, {},
        [](TimedHost& host) {
            for (int i = 0; i < actionsPerRun; ++i) {
                host.measured([i](Script& s) { s.press(i % 2 == 0 ? keys::keypadRight : keys::keypadLeft); });
            }
        },
        showing(blank));
}
BENCHMARK(BM_CursorMove90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The left button held on one cell: each poll paints it and draws the grid.
void BM_MousePaint90x49(benchmark::State& state) {
    timedRuns(
        state, {},
        [](TimedHost& host) {
            host.script().pointer(300, 200).button(0, true);
            for (int i = 0; i < actionsPerRun; ++i) {
                host.measured([](Script& s) { s.idle(1); });
            }
            host.script().button(0, false);
        },
        [](const SpritePixels& p) { return p != blank; });
}
BENCHMARK(BM_MousePaint90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// F on a grid of one colour: all 4,410 cells take the current colour,
// another each time (F1 or F2 between the fills, not measured).
void BM_FillWholeGrid90x49(benchmark::State& state) {
    timedRuns(
        state, {},
        [](TimedHost& host) {
            ColourSteps colours(0, 15);
            for (int i = 0; i < actionsPerRun; ++i) {
                if (i > 0) colours.next(&host.script());
                host.measured([](Script& s) { s.press(keyF); });
            }
        },
        showing(picture([](int, int) { return ColourSteps::after(actionsPerRun - 1, 0, 15); })));
}
BENCHMARK(BM_FillWholeGrid90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// R on a checkerboard of 0 and 15, the cursor on a 0: 2,205 cells, none
// next to another, take the current colour; F1 or F2 between (not
// measured) step through the colours 1 to 14.
void BM_ReplaceCheckerboard90x49(benchmark::State& state) {
    timedRuns(
        state, {checkerboard()},
        [](TimedHost& host) {
            ColourSteps colours(1, 14);
            for (int i = 0; i < actionsPerRun; ++i) {
                if (i > 0) colours.next(&host.script());
                host.measured([](Script& s) { s.press(keyR); });
            }
        },
        showing(picture([](int c, int r) {
            return (c + r) % 2 == 0 ? ColourSteps::after(actionsPerRun - 1, 1, 14) : 15;
        })));
}
BENCHMARK(BM_ReplaceCheckerboard90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// H and V on a detailed picture: every cell changes, in short runs.
void BM_MirrorLeftRight90x49(benchmark::State& state) {
    const SpritePixels start = detailed();
    timedRuns(
        state, {start},
        [](TimedHost& host) {
            for (int i = 0; i < actionsPerRun; ++i) host.measured([](Script& s) { s.press(keyH); });
        },
        showing(picture([&](int c, int r) { return start.at(columns - 1 - c, r); })));
}
BENCHMARK(BM_MirrorLeftRight90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MirrorTopBottom90x49(benchmark::State& state) {
    const SpritePixels start = detailed();
    timedRuns(
        state, {start},
        [](TimedHost& host) {
            for (int i = 0; i < actionsPerRun; ++i) host.measured([](Script& s) { s.press(keyV); });
        },
        showing(picture([&](int c, int r) { return start.at(c, rows - 1 - r); })));
}
BENCHMARK(BM_MirrorTopBottom90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Shift+Right on a detailed picture: every cell changes.
void BM_ShiftRight90x49(benchmark::State& state) {
    const SpritePixels start = detailed();
    timedRuns(
        state, {start},
        [](TimedHost& host) {
            for (int i = 0; i < actionsPerRun; ++i) host.measured([](Script& s) { s.press(keys::right, shift); });
        },
        showing(picture([&](int c, int r) { return start.at((c + columns - actionsPerRun % columns) % columns, r); })));
}
BENCHMARK(BM_ShiftRight90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The second L of a line from corner to corner (the mark set at one corner,
// the cursor moved to the other and the colour stepped, none of it measured).
constexpr int linesPerRun = 21;
void BM_LineCornerToCorner90x49(benchmark::State& state) {
    timedRuns(
        state, {},
        [](TimedHost& host) {
            ColourSteps colours(1, 15);
            for (int i = 0; i < linesPerRun; ++i) {
                const bool back = i % 2 == 1;
                Script& s = host.script();
                s.press(keyL);
                if (i > 0) colours.next(&s);
                for (int k = 0; k < columns - 1; ++k) s.press(back ? keys::keypadLeft : keys::keypadRight);
                for (int k = 0; k < rows - 1; ++k) s.press(back ? keys::keypadUp : keys::keypadDown);
                host.measured([](Script& m) { m.press(keyL); });
            }
        },
        [](const SpritePixels& p) {
            const int last = ColourSteps::after(linesPerRun - 1, 1, 15);
            return p.at(0, 0) == last && p.at(columns - 1, rows - 1) == last &&
                   std::count(p.attributes.begin(), p.attributes.end(), last) >= columns;
        });
}
BENCHMARK(BM_LineCornerToCorner90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// PgDn and PgUp in turn between two detailed frames that differ in every cell.
void BM_FrameStep90x49(benchmark::State& state) {
    timedRuns(
        state, {detailed(0), detailed(5)},
        [](TimedHost& host) {
            for (int i = 0; i < actionsPerRun; ++i) {
                host.measured([i](Script& s) { s.press(i % 2 == 0 ? keys::pageDown : keys::pageUp); });
            }
        },
        showing(detailed(5)));
}
BENCHMARK(BM_FrameStep90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Ctrl+Z after a fill of the whole grid (Ctrl+Y between, not measured).
void BM_UndoWholeGridFill90x49(benchmark::State& state) {
    timedRuns(
        state, {},
        [](TimedHost& host) {
            host.script().press(keyF);
            for (int i = 0; i < actionsPerRun; ++i) {
                if (i > 0) host.script().press(keyY, ctrl);
                host.measured([](Script& s) { s.press(keyZ, ctrl); });
            }
        },
        showing(blank));
}
BENCHMARK(BM_UndoWholeGridFill90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A file of 27 detailed frames of 90 by 49 (63,619 bytes, the most one file
// holds): read and checked as the command line does, then the key that
// leaves the instruction screen, which brings the editor screen up with the
// first frame.
void BM_OpenFile27Frames90x49(benchmark::State& state) {
    std::vector<SpritePixels> frames;
    for (int k = 0; k < 27; ++k) frames.push_back(detailed(k));
    const morv::testing::TempDir dir;
    const std::string path = dir.file("frames.spr");
    if (!morv::spritefile::writeSpriteFile(path, morv::spritefile::framesData(frames)).ok()) {
        state.SkipWithError("could not write the file of 27 frames");
        return;
    }
    double seconds = 0;
    long runs = 0;
    morv::spritefile::PosixFileSystem files;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const morv::pngread::OpenedSprite file = morv::pngread::openSprite(path);
        const std::vector<SpritePixels> opened = file.frames();
        const double reading = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!file.ok() || opened.size() != 27) {
            state.SkipWithError("the file of 27 frames did not open");
            return;
        }
        TimedHost host;
        host.measured([](Script& s) { s.press(keys::space); });
        morv::testing::runEditor(host, files, opened);
        state.SetIterationTime(reading + host.seconds());
        seconds += reading + host.seconds();
        ++runs;
    }
    state.counters["each"] = runs > 0 ? seconds / static_cast<double>(runs) : 0;
}
BENCHMARK(BM_OpenFile27Frames90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
