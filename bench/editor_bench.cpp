// The editor's own costs on the headless host, on the largest grid (90 by
// 49): start-up to the first frame, a cursor move, a mouse paint, and every
// editing command beside them, each with the cells it changes drawn and
// presented. Each figure is the time of the measured keys alone
// (bench/timed_host.h), counter "each": seconds per action.
//
// The pictures: a new sprite of one colour, the README's walk cycle (its
// 16 by 24 frames side by side and one above the other over the grid: a
// sprite as users draw them, runs of a few cells to a whole row), and, for
// the worst case, detail everywhere (every cell a run of its own).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "platform/headless/headless_host.h"
#include "pngread/sprite_opener.h"
#include "spritefile/file_system.h"
#include "spritefile/safe_write.h"
#include "spritefile/sprite_pixels.h"
#include "support/editor_run.h"
#include "support/temp_dir.h"
#include "pictures.h"
#include "timed_host.h"

namespace {

namespace keys = morv::platform::keys;
using morv::bench::columns;
using morv::bench::picture;
using morv::bench::rows;
using morv::bench::TimedHost;
using morv::bench::walk;
using morv::platform::KeyModifiers;
using morv::platform::PcKey;
using morv::platform::Script;
using morv::spritefile::SpritePixels;

constexpr PcKey keyF{0x21}, keyR{0x13}, keyH{0x23}, keyV{0x2F}, keyL{0x26}, keyZ{0x2C}, keyY{0x15};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};

// ---- pictures --------------------------------------------------------------

// Detail everywhere: no cell like its neighbours, its mirror image or the
// cell a shift brings.
SpritePixels detailed(int seed = 0) {
    return picture([seed](int c, int r) { return (c * 7 + r * 3 + c * r / 5 + seed) % 16; });
}

// A checkerboard of colours 0 and 15: a replace of one of them changes
// every other cell, each a run of its own.
SpritePixels checkerboard() {
    return picture([](int c, int r) { return (c + r) % 2 == 0 ? 0 : 15; });
}

const SpritePixels blank = picture([](int, int) { return 0; });

std::bitset<16> coloursOf(const SpritePixels& p) {
    std::bitset<16> used;
    for (const std::uint8_t a : p.attributes) used.set(a);
    return used;
}

// The sprite as the preview shows it at the end of a run.
SpritePixels shown(const TimedHost& host) {
    namespace layout = morv::editor::layout;
    const morv::platform::Snapshot screen = host.inner.current();
    return picture([&](int c, int r) { return screen.pixel(layout::previewLeft + c, layout::previewTop + r); });
}

// The current colour stepped with F1 and F2 (which stop at 15 and 0) to the
// next colour up, or down on the way back, that is not one of `avoided`;
// from colour 1, as the editor starts.
class ColourSteps {
public:
    explicit ColourSteps(std::bitset<16> avoided = {}) : avoided_(avoided) {}
    // To the next colour; its keys go into `script` when there is one.
    int next(Script* script = nullptr) {
        do {
            if (colour_ + step_ > 15 || colour_ + step_ < 0) step_ = -step_;
            colour_ += step_;
            if (script != nullptr) script->press(keys::f(step_ > 0 ? 1 : 2));
        } while (avoided_.test(static_cast<std::size_t>(colour_)));
        return colour_;
    }
    // The colour after `steps` steps.
    static int after(int steps, std::bitset<16> avoided = {}) {
        ColourSteps c(avoided);
        for (int k = 0; k < steps; ++k) c.next();
        return c.colour_;
    }

private:
    std::bitset<16> avoided_;
    int colour_ = 1;
    int step_ = 1;
};

// ---- runs --------------------------------------------------------------------

// `ends` holds for the picture a run ends with when the run did what was
// to be measured; a run that ends otherwise, or rings the bell, did not.
using Ending = std::function<bool(const SpritePixels&)>;
Ending showing(SpritePixels expected) {
    return [expected = std::move(expected)](const SpritePixels& p) { return p == expected; };
}

// Runs the editor once per iteration on the script `build` writes (with the
// frames of `frames` opened, or a new 90 by 49 sprite when there are none),
// and reports the measured actions' time.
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
        if (host.inner.bellCount() != 0 || !ends(shown(host))) {
            state.SkipWithError("the run did not end with the picture its actions make");
            return;
        }
    }
    state.counters["each"] = actions > 0 ? seconds / static_cast<double>(actions) : 0;
}

// Odd, so that a run of mirrors or frame steps ends on the other picture.
constexpr int actionsPerRun = 201;

// `key` pressed again and again on `start`: a run ends with `expected`.
void repeated(benchmark::State& state, const SpritePixels& start, PcKey key, KeyModifiers modifiers,
              SpritePixels expected) {
    timedRuns(
        state, {start},
        [=](TimedHost& host) {
            for (int i = 0; i < actionsPerRun; ++i) host.measured([&](Script& s) { s.press(key, modifiers); });
        },
        showing(std::move(expected)));
}

// ---- the cursor and painting --------------------------------------------------------

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        morv::platform::HeadlessHost host;
        morv::testing::runEditor(host);  // the empty script ends the run at the first wait
        benchmark::DoNotOptimize(host.presentCount());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMicrosecond);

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
            for (int i = 0; i < actionsPerRun; ++i) host.measured([](Script& s) { s.idle(1); });
            host.script().button(0, false);
        },
        [](const SpritePixels& p) { return p != blank; });
}
BENCHMARK(BM_MousePaint90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- the editing commands -------------------------------------------------------------

// F on a grid of one colour: all 4,410 cells take the current colour,
// another each time (F1 or F2 before each, not measured).
void BM_FillWholeGrid90x49(benchmark::State& state) {
    timedRuns(
        state, {},
        [](TimedHost& host) {
            ColourSteps colours;
            for (int i = 0; i < actionsPerRun; ++i) {
                colours.next(&host.script());
                host.measured([](Script& s) { s.press(keyF); });
            }
        },
        showing(picture([](int, int) { return ColourSteps::after(actionsPerRun); })));
}
BENCHMARK(BM_FillWholeGrid90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// R with the cursor on a cell of colour 0: every cell of that colour takes
// the current colour, one the picture does not have (stepped before each R,
// not measured), and the next R replaces it again.
void replaceCells(benchmark::State& state, const SpritePixels& start) {
    const std::bitset<16> avoided = coloursOf(start);
    SpritePixels expected = start;
    for (std::uint8_t& a : expected.attributes) {
        if (a == 0) a = static_cast<std::uint8_t>(ColourSteps::after(actionsPerRun, avoided));
    }
    timedRuns(
        state, {start},
        [avoided](TimedHost& host) {
            ColourSteps colours(avoided);
            for (int i = 0; i < actionsPerRun; ++i) {
                colours.next(&host.script());
                host.measured([](Script& s) { s.press(keyR); });
            }
        },
        showing(expected));
}
// The walk cycle's background: 3,300 cells, in runs broken by the figures.
void BM_ReplaceBackground90x49(benchmark::State& state) { replaceCells(state, walk(1)); }
BENCHMARK(BM_ReplaceBackground90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);
// A checkerboard's 2,205 cells of colour 0, none next to another.
void BM_ReplaceCheckerboard90x49(benchmark::State& state) { replaceCells(state, checkerboard()); }
BENCHMARK(BM_ReplaceCheckerboard90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

SpritePixels mirroredLeftRight(const SpritePixels& p) {
    return picture([&](int c, int r) { return p.at(columns - 1 - c, r); });
}
SpritePixels mirroredTopBottom(const SpritePixels& p) {
    return picture([&](int c, int r) { return p.at(c, rows - 1 - r); });
}
SpritePixels shiftedRight(const SpritePixels& p, int by) {
    return picture([&](int c, int r) { return p.at((c + columns - by % columns) % columns, r); });
}

void BM_MirrorLeftRight90x49(benchmark::State& state) {
    repeated(state, walk(1), keyH, {}, mirroredLeftRight(walk(1)));
}
BENCHMARK(BM_MirrorLeftRight90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BM_MirrorLeftRightDetail90x49(benchmark::State& state) {
    repeated(state, detailed(), keyH, {}, mirroredLeftRight(detailed()));
}
BENCHMARK(BM_MirrorLeftRightDetail90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MirrorTopBottom90x49(benchmark::State& state) {
    repeated(state, walk(1), keyV, {}, mirroredTopBottom(walk(1)));
}
BENCHMARK(BM_MirrorTopBottom90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BM_MirrorTopBottomDetail90x49(benchmark::State& state) {
    repeated(state, detailed(), keyV, {}, mirroredTopBottom(detailed()));
}
BENCHMARK(BM_MirrorTopBottomDetail90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Shift+Right, the column pushed off coming back on the left.
void BM_ShiftRight90x49(benchmark::State& state) {
    repeated(state, walk(1), keys::right, shift, shiftedRight(walk(1), actionsPerRun));
}
BENCHMARK(BM_ShiftRight90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BM_ShiftRightDetail90x49(benchmark::State& state) {
    repeated(state, detailed(), keys::right, shift, shiftedRight(detailed(), actionsPerRun));
}
BENCHMARK(BM_ShiftRightDetail90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The second L of a line from corner to corner (the mark set at one corner,
// the cursor moved to the other and the colour stepped, none of it measured).
constexpr int linesPerRun = 21;
void BM_LineCornerToCorner90x49(benchmark::State& state) {
    timedRuns(
        state, {},
        [](TimedHost& host) {
            ColourSteps colours;
            for (int i = 0; i < linesPerRun; ++i) {
                const bool back = i % 2 == 1;
                Script& s = host.script();
                s.press(keyL);
                colours.next(&s);
                for (int k = 0; k < columns - 1; ++k) s.press(back ? keys::keypadLeft : keys::keypadRight);
                for (int k = 0; k < rows - 1; ++k) s.press(back ? keys::keypadUp : keys::keypadDown);
                host.measured([](Script& m) { m.press(keyL); });
            }
        },
        [](const SpritePixels& p) {
            const int last = ColourSteps::after(linesPerRun);
            return p.at(0, 0) == last && p.at(columns - 1, rows - 1) == last &&
                   std::count(p.attributes.begin(), p.attributes.end(), last) >= columns;
        });
}
// Each run moves the cursor from corner to corner 21 times unmeasured, some
// 20 ms: a tenth of a second of measured lines (thousands of them) keeps
// the benchmark to seconds, not minutes.
BENCHMARK(BM_LineCornerToCorner90x49)->UseManualTime()->MinTime(0.1)->Unit(benchmark::kMicrosecond);

// PgDn and PgUp in turn between two frames.
void frameSteps(benchmark::State& state, const SpritePixels& first, const SpritePixels& second) {
    timedRuns(
        state, {first, second},
        [](TimedHost& host) {
            for (int i = 0; i < actionsPerRun; ++i) {
                host.measured([i](Script& s) { s.press(i % 2 == 0 ? keys::pageDown : keys::pageUp); });
            }
        },
        showing(second));
}
// The walk cycle's first two frames.
void BM_FrameStep90x49(benchmark::State& state) { frameSteps(state, walk(1), walk(2)); }
BENCHMARK(BM_FrameStep90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Two frames of detail everywhere that differ in every cell.
void BM_FrameStepDetail90x49(benchmark::State& state) { frameSteps(state, detailed(0), detailed(5)); }
BENCHMARK(BM_FrameStepDetail90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

// ---- opening a file ---------------------------------------------------------------

// A file of 27 frames of 90 by 49, the walk cycle's four in turn (63,619
// bytes, the most frames one file holds): read and checked as the command
// line does, then the key that leaves the instruction screen, which brings
// the editor screen up with the first frame.
constexpr int framesInFile = 27;
void BM_OpenFile27Frames90x49(benchmark::State& state) {
    std::vector<SpritePixels> frames;
    for (int k = 0; k < framesInFile; ++k) frames.push_back(walk(1 + k % 4));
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
        if (!file.ok() || opened != frames) {
            state.SkipWithError("the file of 27 frames did not open");
            return;
        }
        TimedHost host;
        host.measured([](Script& s) { s.press(keys::space); });
        morv::testing::runEditor(host, files, opened);
        if (shown(host) != frames.front()) {
            state.SkipWithError("the editor did not come up with the first frame");
            return;
        }
        state.SetIterationTime(reading + host.seconds());
        seconds += reading + host.seconds();
        ++runs;
    }
    state.counters["each"] = runs > 0 ? seconds / static_cast<double>(runs) : 0;
}
BENCHMARK(BM_OpenFile27Frames90x49)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
