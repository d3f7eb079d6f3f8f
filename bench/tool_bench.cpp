// The companion tool's commands on files of many records as a game keeps
// them, each a whole command line run as the program runs it: inputs read
// and checked, the output worked out and saved through the safe writer into
// a folder of its own. Each figure is the wall-clock time of one command
// (the save waits for the disk); counter "bytes": the file written.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "pictures.h"
#include "spritefile/file_system.h"
#include "spritefile/safe_write.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"
#include "spritefile/sprite_reader.h"
#include "sprite_tool.h"
#include "support/temp_dir.h"

namespace {

using morv::bench::walk;
using morv::spritefile::SpritePixels;

// `frames` frames of 90 by 49, the walk cycle's four in turn.
std::vector<SpritePixels> walkCycle(int frames) {
    std::vector<SpritePixels> cycle;
    for (int k = 0; k < frames; ++k) cycle.push_back(walk(1 + k % 4));
    return cycle;
}

// Runs `args` once per iteration; the run must succeed and leave `output`
// holding `records` records.
void timeCommand(benchmark::State& state, const std::vector<std::string>& args, const std::string& output,
                 std::size_t records) {
    morv::spritefile::PosixFileSystem files;
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (morv::spritetool::runSpriteTool(args, files, out, err) != morv::spritetool::ExitCode::success) {
            state.SkipWithError(("the command failed: " + err.str()).c_str());
            return;
        }
    }
    const auto written = morv::spritefile::readSpriteFile(output);
    if (!written.ok() || written.info.records.size() != records) {
        state.SkipWithError("the command did not write what it should");
        return;
    }
    state.counters["bytes"] = static_cast<double>(written.bytes.size());
}

// mask of 13 frames: 26 records out, a mask before each sprite (61,230
// bytes, near the most one file holds).
void BM_MaskOf13Frames90x49(benchmark::State& state) {
    const morv::testing::TempDir dir;
    const std::string input = dir.file("walk.spr");
    const std::string output = dir.file("masked.spr");
    if (!morv::spritefile::writeSpriteFile(input, morv::spritefile::framesData(walkCycle(13))).ok()) {
        state.SkipWithError("could not write the input");
        return;
    }
    timeCommand(state, {"mask", input, output, "--transparent", "0"}, output, 26);
}
BENCHMARK(BM_MaskOf13Frames90x49)->UseRealTime()->Unit(benchmark::kMillisecond);

// pack of 20 sprite files of one frame each into one file (47,120 bytes).
void BM_PackOf20Frames90x49(benchmark::State& state) {
    const morv::testing::TempDir dir;
    const std::string output = dir.file("packed.spr");
    std::vector<std::string> args = {"pack", output};
    const std::vector<SpritePixels> cycle = walkCycle(20);
    for (std::size_t k = 0; k < cycle.size(); ++k) {
        const std::string input = dir.file("frame-" + std::to_string(k) + ".spr");
        if (!morv::spritefile::writeSpriteFile(input, morv::spritefile::framesData({&cycle[k], 1})).ok()) {
            state.SkipWithError("could not write an input");
            return;
        }
        args.push_back(input);
    }
    timeCommand(state, args, output, 20);
}
BENCHMARK(BM_PackOf20Frames90x49)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
