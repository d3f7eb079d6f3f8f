// The built editor run as a user would from a shell, with no display: the
// command line is answered, and a FILE read, before any window would open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sprite_tool/png_helpers.h"
#include "sprite_tool/raw_png.h"
#include "spritefile/sprite_file.h"
#include "support/temp_dir.h"

#ifndef MORV_EDITOR
#error "MORV_EDITOR names the built morvantilux"
#endif

#include "support/sanitizers.h"

namespace morv::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class CommandLine : public ::testing::Test {
protected:
    TempDir dir;

    // Arguments are quoted for the shell; none of ours holds a quote. No
    // display is given, so a run that gets as far as the window ends there.
    Outcome launch(const std::vector<std::string>& args, const std::string& prefix = "") {
        std::string command =
            prefix + "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(MORV_EDITOR) + "'";
        for (const auto& a : args) {
            command += " '" + a + "'";
        }
        command += " >'" + dir.file("stdout") + "' 2>'" + dir.file("stderr") + "' </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("stdout"), slurp("stderr")};
    }
    // The same with the memory held to 64 MB: the address space in a plain
    // build; under AddressSanitizer, whose shadow memory alone is larger,
    // each single allocation.
    Outcome launchWithin64MB(const std::vector<std::string>& args) {
#ifdef MORV_UNDER_ASAN
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string limit = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                                  ":max_allocation_size_mb=64:allocator_may_return_null=0' ";
#else
        const std::string limit = "ulimit -v 65536; ";
#endif
        std::string command =
            limit + "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(MORV_EDITOR) + "'";
        for (const auto& a : args) {
            command += " '" + a + "'";
        }
        command += " >'" + dir.file("stdout") + "' 2>'" + dir.file("stderr") + "' </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("stdout"), slurp("stderr")};
    }
    std::string slurp(const std::string& name) {
        std::ifstream in(dir.path / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string put(const std::string& name, const Bytes& bytes) {
        std::ofstream out(dir.path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir.file(name);
    }
};

constexpr const char* noDisplay = "morvantilux: no display";

TEST_F(CommandLine, HelpShowsTheUsageAndTheKeys) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome o = launch({option});
        EXPECT_EQ(o.status, 0) << option;
        EXPECT_EQ(o.err, "") << option;
        EXPECT_EQ(o.out.rfind("Usage: morvantilux [FILE]\n", 0), 0u) << o.out;
        for (const char* key : {"Ctrl+Z", "Ctrl+Y, Ctrl+Shift+Z", "right mouse button", "F1 / F2", "F3", "F10"}) {
            EXPECT_NE(o.out.find(key), std::string::npos) << option << ": " << key;
        }
    }
}

TEST_F(CommandLine, VersionShowsTheVersion) {
    const Outcome o = launch({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, std::string("morvantilux ") + MORV_VERSION + "\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(CommandLine, UsageErrorsEndWithStatusTwoAndOneLine) {
    const std::string a =
        put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(4, 4, [](int, int) { return 3; })));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--bogus"}, "morvantilux: unknown option --bogus (see morvantilux --help)\n"},
        {{"-x", a}, "morvantilux: unknown option -x (see morvantilux --help)\n"},
        {{a, a}, "morvantilux: one FILE at most (see morvantilux --help)\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = launch(c.args);
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "") << c.err;
    }
}

TEST_F(CommandLine, AFileThatCannotBeOpenedIsToldBeforeAnyWindow) {
    // Without a display a run that got past the file would end with status
    // 1 at the window; these end with 2, so the file was refused first.
    struct Case {
        std::string name;
        Bytes bytes;
        std::string why;
    };
    const Case cases[] = {
        {"wrong.spr", Bytes(20, 0x41), "not a sprite file: the first byte is 0x41, not the sprite file marker 0xFD"},
        {"wide.spr", spritefile::encodeSpriteFile(spritefile::savedData(91, 1, [](int, int) { return 1; })),
         "the sprite is 91 by 1 pixels; the editor takes at most 90 by 49"},
    };
    for (const Case& c : cases) {
        const std::string path = put(c.name, c.bytes);
        const Outcome o = launch({path});
        EXPECT_EQ(o.status, 2) << c.name;
        EXPECT_EQ(o.err, "morvantilux: " + path + ": " + c.why + "\n");
        EXPECT_EQ(o.out, "") << c.name;
    }
    const Outcome missing = launch({dir.file("missing.spr")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "morvantilux: " + dir.file("missing.spr") + ": cannot be read: No such file or directory\n");

    // A named pipe no one writes to is refused at once, not waited on (the
    // timeout only keeps a hanging run from hanging the test).
    const std::string pipe = dir.file("pipe.spr");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Outcome fifo = launch({pipe}, "timeout 60 ");
    EXPECT_EQ(fifo.status, 2);
    EXPECT_EQ(fifo.err, "morvantilux: " + pipe + ": cannot be read: it is a named pipe, not a regular file\n");
}

// A 51-byte PNG whose text chunk claims 2 GB: refused in one line within
// 64 MB, where reading it as it says would take all of 2 GB.
TEST_F(CommandLine, AHostilePngIsRefusedWithinTheMemoryLimit) {
    Bytes file = spritetool::testing::pngSignature();
    spritetool::testing::putChunk(file, "IHDR", spritetool::testing::headerData(2, 2, 8, 6));
    spritetool::testing::putWord(file, 0x7FFFFFFF);
    for (const char c : std::string("tEXtComment\0ab", 14)) {
        file.push_back(static_cast<std::uint8_t>(c));
    }
    ASSERT_EQ(file.size(), 51U);
    const std::string path = put("hostile.png", file);
    const Outcome o = launchWithin64MB({path});
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_EQ(o.err, "morvantilux: " + path +
                         ": damaged PNG: the tEXt chunk says it holds 2147483647 bytes, but the file has only 6 "
                         "bytes left for it\n");
}

TEST_F(CommandLine, AGoodFileGetsAsFarAsTheWindowWithItsWarningsFirst) {
    const std::string sprite =
        put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(4, 4, [](int, int) { return 3; })));
    const Outcome plain = launch({sprite});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err.rfind(noDisplay, 0), 0u) << plain.err;

    // "--" ends the options: a file may be called "--help".
    const std::string dashed =
        put("--help", spritefile::encodeSpriteFile(spritefile::savedData(2, 2, [](int, int) { return 1; })));
    const Outcome named = launch({"--", dashed});
    EXPECT_EQ(named.status, 1) << named.err;

    const std::vector<spritetool::testing::Rgba8> palette = {{0xF0, 0x60, 0x50, 255}};
    const std::string png = put("a.png", spritetool::testing::palettePng(1, 1, {0}, palette));
    const Outcome warned = launch({png});
    EXPECT_EQ(warned.status, 1);
    const std::string warning =
        "morvantilux: warning: " + png + ": colours changed to the nearest default colour: #F06050 -> 12 (#FF5555)\n";
    EXPECT_EQ(warned.err.substr(0, warning.size()), warning);
    EXPECT_EQ(warned.err.substr(warning.size()).rfind(noDisplay, 0), 0u) << warned.err;
}

}  // namespace
}  // namespace morv::testing
