// The screen operations the editor repeats while the user works, in mode 9:
// the grid redraw (whose goal is well under 20 microseconds for 90 by 49),
// painting, the readout text, capture, the cursor placement, and what a host
// does to show a frame.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/screen.h"
#include "platform/host.h"
#include "support/quiet_host.h"

namespace {

using morv::testing::QuietHost;

using morv::devices::PrintEnd;
using morv::devices::Screen;

// The editor's grid: origin (150, 50), cells 5 pixels apart.
constexpr int gridX = 150;
constexpr int gridY = 50;
constexpr int cellPitchPixels = 5;

struct ModeNine {
    QuietHost host;
    Screen screen{host};
    ModeNine() { screen.setScreenMode(9); }
};

void fillBox(benchmark::State& state) {
    ModeNine m;
    int attribute = 0;
    for (auto _ : state) {
        m.screen.fillBox(gridX + 1, gridY + 1, gridX + 4, gridY + 4, attribute);
        attribute = (attribute + 1) & 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fillBox)->Name("fillBox one cell 4x4");

void fillBoxScreen(benchmark::State& state) {
    ModeNine m;
    int attribute = 0;
    for (auto _ : state) {
        m.screen.fillBox(0, 0, 639, 349, attribute);
        attribute = (attribute + 1) & 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fillBoxScreen)->Name("fillBox 640x350");

void gridLines(benchmark::State& state) {
    ModeNine m;
    const int columns = 90;
    const int rows = 49;
    for (auto _ : state) {
        for (int row = 0; row <= rows; ++row) {
            const int y = gridY + row * cellPitchPixels;
            m.screen.drawLine(gridX, y, gridX + columns * cellPitchPixels, y, 14);
        }
        for (int column = 0; column <= columns; ++column) {
            const int x = gridX + column * cellPitchPixels;
            m.screen.drawLine(x, gridY, x, gridY + rows * cellPitchPixels, 14);
        }
        // What comes next (the cursor, the readout, the frame) sees every line.
        benchmark::DoNotOptimize(m.screen.frame().pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(gridLines)->Name("redrawGrid lines 90x49");

// One line of each kind across the page: the grid's own two kinds, and the
// general case that steps in both directions.
void drawLineAcross(benchmark::State& state, int x1, int y1, int x2, int y2) {
    ModeNine m;
    for (auto _ : state) {
        m.screen.drawLine(x1, y1, x2, y2, 14);
        benchmark::DoNotOptimize(m.screen.frame().pixels.data());
        benchmark::ClobberMemory();
    }
}
void lineHorizontal(benchmark::State& state) { drawLineAcross(state, 0, 175, 639, 175); }
void lineVertical(benchmark::State& state) { drawLineAcross(state, 320, 0, 320, 349); }
void lineDiagonal(benchmark::State& state) { drawLineAcross(state, 0, 0, 639, 349); }
BENCHMARK(lineHorizontal)->Name("drawLine 640 across");
BENCHMARK(lineVertical)->Name("drawLine 350 down");
BENCHMARK(lineDiagonal)->Name("drawLine corner to corner");

void printLine(benchmark::State& state) {
    ModeNine m;
    const std::string line(80, 'W');
    for (auto _ : state) {
        m.screen.moveTextCursor(2, 1);
        m.screen.printText(line, PrintEnd::noEnd);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(printLine)->Name("printText 80 characters");

void capture(benchmark::State& state) {
    ModeNine m;
    for (int y = 0; y < 49; ++y) {
        for (int x = 0; x < 90; ++x) {
            m.screen.plotPixel(40 + x, 50 + y, (x + y) & 15);
        }
    }
    std::vector<std::uint16_t> buffer(90 * 49 + 1);
    for (auto _ : state) {
        m.screen.captureImage(40, 50, 40 + 89, 50 + 48, buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(capture)->Name("captureImage 90x49");

void putCursor(benchmark::State& state) {
    ModeNine m;
    std::vector<std::uint16_t> cursor(26);
    m.screen.drawBox(0, 0, 5, 5, 2);
    m.screen.captureImage(0, 0, 5, 5, cursor);
    for (auto _ : state) {
        m.screen.putImageXor(gridX, gridY, cursor);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(putCursor)->Name("putImageXor 6x6");

// What a host does with a changed frame before it uploads it: each attribute
// through the palette to 32-bit ARGB, 6-bit components widened to 8 bits.
void buildFrame(benchmark::State& state) {
    ModeNine m;
    m.screen.printText("cursor: 1 1", PrintEnd::lineEnd);
    m.screen.fillBox(0, 28, 640, 30, 7);
    std::vector<std::uint32_t> argb(640 * 350);
    for (auto _ : state) {
        const morv::platform::Frame frame = m.screen.frame();
        std::array<std::uint32_t, 256> lookup{};
        for (std::size_t a = 0; a < lookup.size(); ++a) {
            const morv::platform::Rgb6 c = (*frame.palette)[a];
            const auto widen = [](std::uint8_t v) { return static_cast<std::uint32_t>((v * 255 + 31) / 63); };
            lookup[a] = 0xFF000000u | widen(c.red) << 16 | widen(c.green) << 8 | widen(c.blue);
        }
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            argb[i] = lookup[frame.pixels[i]];
        }
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(buildFrame)->Name("frame to ARGB 640x350");

}  // namespace

BENCHMARK_MAIN();
