// "-" for standard input and output, and outputs named by a path to
// standard output (/dev/stdout), in the library and in the built program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "reference_files.h"
#include "tool_fixture.h"

#ifndef MORV_SPRITE_TOOL
#error "MORV_SPRITE_TOOL names the built morvantilux-sprite"
#endif

namespace morv::spritetool::testing {
namespace {

namespace ref = reference;

// Adds a standard input to the fixture's way of running the tool. The inherited run() passes none,
// which the refusal test relies on.
class Streams : public ToolTest {
protected:
    // A run with `input` on standard input.
    ToolRun runWith(const Bytes& input, std::vector<std::string> args) {
        // Built from a range rather than a C string, so zero bytes in the sprite data are kept.
        std::istringstream in(std::string(input.begin(), input.end()));
        std::ostringstream out, err;
        const ExitCode code = runSpriteTool(args, posix_, out, err, Console{&in, -1});
        return {code, out.str(), err.str()};
    }
    static Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
};

TEST_F(Streams, InfoReadsStandardInput) {
    const ToolRun r = runWith(ref::twoRecordsFile, {"info", "-"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_TRUE(r.out.starts_with("standard input\n  marker       0xFD\n")) << r.out;
}

TEST_F(Streams, TopngWritesThePngToStandardOutput) {
    put("hero.spr", ref::heroFile);
    // The same picture goes to a named file first, as the reference for the bytes on standard
    // output.
    ASSERT_EQ(run({"topng", at("hero.spr"), at("hero.png"), "--scale", "3"}).code, ExitCode::success);
    const ToolRun r = runWith({}, {"topng", at("hero.spr"), "-", "--scale", "3"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(bytesOf(r.out), get("hero.png"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"hero.png", "hero.spr"})) << "no file named -";
}

TEST_F(Streams, FrompngFromStandardInputToStandardOutput) {
    const ToolRun r = runWith(rgbaPng(1, 1, {defaultColours[15]}), {"frompng", "-", "-"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(bytesOf(r.out), ref::whiteDotFile);
}

// Text mixed into standard output would spoil the file written there, so the listing has to move
// to the other stream.
TEST_F(Streams, AListingGoesToStandardErrorWhenTheFileIsStandardOutput) {
    const ToolRun masked = runWith(ref::heroFile, {"mask", "-", "-"});
    ASSERT_EQ(masked.code, ExitCode::success) << masked.err;
    EXPECT_EQ(bytesOf(masked.out), ref::heroMaskedFile);
    // The 3 by 2 record takes 4 + 2 * 4 = 12 bytes, or 6 words, so the sprite follows its mask at
    // word 6.
    EXPECT_EQ(masked.err, "mask 0\nsprite 6\n");

    put("two.spr", ref::twoRecordsFile);
    // The first dash is the output and the second an input, so standard input is still read just
    // once.
    const ToolRun packed = runWith(ref::heroFile, {"pack", "-", "-", at("two.spr")});
    ASSERT_EQ(packed.code, ExitCode::success) << packed.err;
    EXPECT_EQ(bytesOf(packed.out),
              ref::join({ref::header(28), ref::heroRecord, ref::twoByOneRecord, ref::whiteDotRecord}));
    EXPECT_EQ(packed.err, "standard input: word 0, 3 by 2\n" + at("two.spr") + " record 0: word 6, 2 by 1\n" +
                              at("two.spr") + " record 1: word 10, 1 by 1\n");
}

TEST_F(Streams, TheLoaderOfStandardInputLoadsSpriteSpr) {
    const ToolRun r = runWith(ref::heroFile, {"tosource", "--basic", "-"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // Standard input has no file name to load, so the loader falls back on a fixed one.
    EXPECT_NE(r.out.find("BLOAD \"sprite.spr\", VARPTR(sprite%(0))\n"), std::string::npos) << r.out;
}

TEST_F(Streams, APaletteFromStandardInput) {
    std::string palette;
    for (int a = 0; a < 16; ++a) {
        // All 16 attributes get the same full-strength colour, so the six pixels of the 3 by 2
        // sprite must come out white whatever they hold.
        palette += "63 63 63\n";
    }
    put("hero.spr", ref::heroFile);
    const ToolRun r = runWith(bytesOf(palette), {"topng", at("hero.spr"), at("white.png"), "--palette", "-"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(readPng(get("white.png")).pixels, std::vector<Rgba8>(6, defaultColours[15]));
}

// The first run names the dash for two inputs, the second for the sprite and the palette. A second
// read would find the stream already used up.
TEST_F(Streams, StandardInputIsReadOnce) {
    const ToolRun twice = runWith(ref::heroFile, {"pack", at("out.spr"), "-", "-"});
    EXPECT_EQ(twice.code, ExitCode::badUsage);
    EXPECT_NE(twice.err.find("standard input (-) can be read only once"), std::string::npos) << twice.err;
    const ToolRun palette = runWith(ref::heroFile, {"topng", "-", at("a.png"), "--palette", "-"});
    EXPECT_EQ(palette.code, ExitCode::badUsage);
    // Covers both runs: the refusal has to come before any output file is created.
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

// This counts as bad input, whereas naming the dash twice is bad usage.
TEST_F(Streams, WithoutAStandardInputDashIsRefused) {
    const ToolRun r = run({"info", "-"});
    EXPECT_EQ(r.code, ExitCode::badInput);
    EXPECT_EQ(r.err, "morvantilux-sprite: standard input: there is no standard input to read\n");
}

// The built program in a shell, as a user types it.
int shell(const std::string& line) {
    // system() gives a wait status, not an exit code. A shell that was ended by a signal or never
    // started yields -1, which no exit code can equal.
    const int raw = std::system(line.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(Streams, TheProgramWritesToDevStdoutThroughAPipeAndIntoARedirectedFile) {
    put("hero.spr", ref::heroFile);
    // Single quotes let the paths hold spaces, but not a single quote.
    const std::string tool = std::string("'") + MORV_SPRITE_TOOL + "'";
    ASSERT_EQ(shell(tool + " topng '" + at("hero.spr") + "' '" + at("file.png") + "' --scale 2"), 0);
    const Bytes expected = get("file.png");
    // get() returns no bytes for a missing file, so without this check the comparisons below could
    // pass with nothing written.
    ASSERT_FALSE(expected.empty());

    // A pipeline's exit code is that of its last command, here cat, so the tool's own success
    // shows in the bytes compared next.
    EXPECT_EQ(shell(tool + " topng '" + at("hero.spr") + "' /dev/stdout --scale 2 | cat >'" + at("piped.png") + "'"),
              0);
    EXPECT_EQ(get("piped.png"), expected);
    // Here standard output is a regular file opened by the shell, not a pipe, and the result must
    // be the same.
    EXPECT_EQ(shell(tool + " topng '" + at("hero.spr") + "' /dev/stdout --scale 2 >'" + at("redirected.png") + "'"), 0);
    EXPECT_EQ(get("redirected.png"), expected);
    EXPECT_EQ(shell(tool + " topng - - --scale 2 <'" + at("hero.spr") + "' | cat >'" + at("dashes.png") + "'"), 0);
    EXPECT_EQ(get("dashes.png"), expected);
    EXPECT_EQ(shell("cat '" + at("hero.spr") + "' | " + tool + " info - >'" + at("info.txt") + "'"), 0);
    const Bytes info = get("info.txt");
    EXPECT_TRUE(std::string(info.begin(), info.end()).starts_with("standard input\n")) << "info - reads the pipe";
    // The exact list also shows that no temporary file was left behind in the directory.
    EXPECT_EQ(entries(), (std::vector<std::string>{"dashes.png", "file.png", "hero.spr", "info.txt", "piped.png",
                                                   "redirected.png"}));
}

}  // namespace
}  // namespace morv::spritetool::testing
