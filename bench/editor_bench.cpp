// The editor's own costs on the headless host: start-up to the first frame,
// a cursor move (erase plus a full grid redraw) on the largest grid, and a
// mouse paint.
#include <benchmark/benchmark.h>

#include "platform/headless/headless_host.h"
#include "support/editor_run.h"

namespace {

namespace keys = morv::platform::keys;

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        morv::platform::HeadlessHost host;
        morv::testing::runEditor(host);  // the empty script ends the run at the first wait
        benchmark::DoNotOptimize(host.presentCount());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMicrosecond);

constexpr int movesPerRun = 2000;

void BM_CursorMove90x49(benchmark::State& state) {
    for (auto _ : state) {
        morv::platform::HeadlessHost host;
        morv::testing::openEditor(host.script(), 90, 49);
        for (int i = 0; i < movesPerRun / 2; ++i) {
            host.script().press(keys::keypadRight).press(keys::keypadLeft);
        }
        morv::testing::runEditor(host);
    }
    state.counters["move"] = benchmark::Counter(static_cast<double>(state.iterations()) * movesPerRun,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CursorMove90x49)->Unit(benchmark::kMillisecond);

void BM_MousePaint90x49(benchmark::State& state) {
    for (auto _ : state) {
        morv::platform::HeadlessHost host;
        morv::testing::openEditor(host.script(), 90, 49);
        host.script().pointer(300, 200).button(0, true).idle(movesPerRun).button(0, false);
        morv::testing::runEditor(host);
    }
    state.counters["paint"] = benchmark::Counter(static_cast<double>(state.iterations()) * movesPerRun,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MousePaint90x49)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
