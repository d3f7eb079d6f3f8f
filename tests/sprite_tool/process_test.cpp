// The built program, run as a user would: exit status and streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "raw_png.h"
#include "spritefile/sprite_file.h"
#include "tool_fixture.h"

#include "support/sanitizers.h"

#ifndef MORV_SPRITE_TOOL
#error "MORV_SPRITE_TOOL names the built morvantilux-sprite"
#endif

namespace morv::spritetool::testing {
namespace {

class Process : public ToolTest {
protected:
    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };

    // Arguments are quoted for the shell; none of ours holds a quote.
    Outcome launch(const std::vector<std::string>& args, const std::string& prefix = "") {
        std::string command = prefix + "'" + std::string(MORV_SPRITE_TOOL) + "'";
        for (const auto& a : args) {
            command += " '" + a + "'";
        }
        command += " >'" + at("stdout") + "' 2>'" + at("stderr") + "' </dev/null";
        const int raw = std::system(command.c_str());
        Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("stdout"), slurp("stderr")};
        std::filesystem::remove(dir_ / "stdout");
        std::filesystem::remove(dir_ / "stderr");
        return o;
    }
    std::string slurp(const std::string& name) {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Process, ExitStatusesAreTheDocumentedOnes) {
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(10, 10, patternPixel)));
    put("bad.spr", {0xFD, 0x00});

    const Outcome help = launch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: morvantilux-sprite"), std::string::npos);

    const Outcome version = launch({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morvantilux-sprite " MORV_VERSION "\n") << "the project's version, on one line";
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: morvantilux-sprite COMMAND ARGUMENTS\n")) << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome info = launch({"info", at("a.spr")});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("10 by 10 pixels"), std::string::npos);
    EXPECT_EQ(info.err, "");

    const Outcome badInput = launch({"info", at("bad.spr")});
    EXPECT_EQ(badInput.status, 1);
    EXPECT_EQ(badInput.out, "");
    EXPECT_EQ(std::count(badInput.err.begin(), badInput.err.end(), '\n'), 1) << badInput.err;

    const Outcome badUsage = launch({"paint"});
    EXPECT_EQ(badUsage.status, 2);

    const Outcome noOutput = launch({"topng", at("a.spr"), at("nodir/a.png")});
    EXPECT_EQ(noOutput.status, 3);
    EXPECT_EQ(noOutput.err, "morvantilux-sprite: cannot write " + at("nodir/a.png") +
                                ": the directory it would go in does not exist\n");

    EXPECT_EQ(entries(), (std::vector<std::string>{"a.spr", "bad.spr"}));
}

// A named pipe no one writes to, given to any command as an input (a palette
// file too), is refused at once in one line (the timeout only keeps a
// hanging run from hanging the test).
TEST_F(Process, ANamedPipeIsRefusedAtOnceByEveryCommand) {
    const std::string pipe = at("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(3, 2, patternPixel)));
    const std::vector<std::vector<std::string>> commands = {
        {"info", pipe},
        {"topng", pipe, at("out.png")},
        {"topng", at("a.spr"), at("out.png"), "--palette", pipe},
        {"frompng", pipe, at("out.spr")},
        {"tosource", pipe},
        {"mask", pipe, at("out.spr")},
        {"pack", at("out.spr"), at("a.spr"), pipe},
        {"unpack", pipe, at("parts")},
    };
    for (const auto& args : commands) {
        const Outcome o = launch(args, "timeout 60 ");
        EXPECT_EQ(o.status, 1) << args[0];
        EXPECT_EQ(o.err, "morvantilux-sprite: " + pipe + ": cannot be read: it is a named pipe, not a regular file\n")
            << args[0];
        EXPECT_EQ(o.out, "") << args[0];
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.spr", "pipe"}));
}

TEST_F(Process, FullStandardOutputIsAFailure) {
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(90, 49, patternPixel)));
    const std::string command =
        "'" + std::string(MORV_SPRITE_TOOL) + "' tosource '" + at("a.spr") + "' >/dev/full 2>/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 3);
}

// The memory any input may make the program take.
constexpr std::size_t memoryLimitMb = 64;

// Runs the program with its memory held to the limit: the address space in
// a plain build; under AddressSanitizer, whose shadow memory alone is larger,
// every single allocation. Going past the limit ends the program without its
// one-line message, so the status and the words show whether it stayed in.
struct Limited {
    int status;  // exit status, or -1 when a signal ended the program
    std::string err;
};

Limited launchWithinLimit(const std::string& errPath, const std::vector<std::string>& args) {
    std::vector<std::string> words{MORV_SPRITE_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") +
                                    ":max_allocation_size_mb=" + std::to_string(memoryLimitMb) +
                                    ":allocator_may_return_null=0";
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
#ifdef MORV_UNDER_ASAN
        ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
#else
        const rlimit limit{memoryLimitMb << 20, memoryLimitMb << 20};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// A 2-by-2 header and then a chunk whose length word claims 2 GB, with ten
// bytes behind it: 51 bytes in all.
Bytes claimsTwoGigabytes(const std::string& type) {
    Bytes file = pngSignature();
    putChunk(file, "IHDR", headerData(2, 2, 8, 6));
    putWord(file, 0x7FFFFFFF);
    file.insert(file.end(), type.begin(), type.end());
    for (const char c : std::string("Comment\0ab", 10)) {
        file.push_back(static_cast<std::uint8_t>(c));
    }
    return file;
}

// The largest PNG file frompng reads: a 90 by 49 picture with 16 MB of an
// unknown chunk before its pixels.
Bytes largestPng() {
    Bytes file = pngSignature();
    putChunk(file, "IHDR", headerData(90, 49, 8, 6));
    Bytes raw;
    for (int j = 0; j < 49; ++j) {
        raw.push_back(0);
        for (int i = 0; i < 90; ++i) {
            raw.insert(raw.end(), {0, 0, 0xAA, 0xFF});
        }
    }
    const Bytes idat = compressed(raw);
    const std::size_t rest = 3 * 12 + idat.size();
    putChunk(file, "teXt", Bytes((std::size_t{16} << 20) - file.size() - rest, 'x'));
    putChunk(file, "IDAT", idat);
    putChunk(file, "IEND", {});
    return file;
}

// The sprite of the most pixels a file holds (8184 by 16, its record
// filling 65476 of the 65535 data bytes), which topng draws at scale 16 as
// 33.5 M pixels, just within its bound.
Bytes mostPixelsSprite() {
    const int w = 8184;
    const int h = 16;
    Bytes data = {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8), h, 0};
    data.resize(spritefile::imageRecordSize(w, h), 0x5A);
    return spritefile::encodeSpriteFile(data);
}

struct MemoryCase {
    std::string label;
    std::string input;  // the file put into the directory
    std::function<Bytes()> content;
    std::vector<std::string> args;  // "@name" is the path of name in the directory
    int status;
    std::string says;  // part of standard error; empty when it must be empty
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.label; }

class MemoryBound : public Process, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryBound, EveryInputStaysWithin64MB) {
    const MemoryCase& c = GetParam();
    put(c.input, c.content());
    std::vector<std::string> args;
    for (const auto& a : c.args) {
        args.push_back(a.starts_with("@") ? at(a.substr(1)) : a);
    }
    const Limited r = launchWithinLimit(at("stderr"), args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.says.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

std::vector<MemoryCase> memoryCases() {
    std::vector<MemoryCase> cases;
    for (const std::string type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        cases.push_back({"LengthOf2GBIn" + type,
                         "in.png",
                         [type] { return claimsTwoGigabytes(type); },
                         {"frompng", "@in.png", "@out.spr"},
                         1,
                         "in.png: damaged PNG: the " + type + " chunk says it holds 2147483647 bytes"});
    }
    const std::vector<std::string> frompng = {"frompng", "@in.png", "@out.spr"};
    cases.push_back({"LargestPngFile", "in.png", largestPng, frompng, 0, ""});
    cases.push_back({"PngFileBeyondTheLargest", "in.png",
                     [] {
                         Bytes file = largestPng();
                         file.push_back(0);
                         return file;
                     },
                     frompng, 1, "far too large"});
    cases.push_back(
        {"LargestPicture", "a.spr", mostPixelsSprite, {"topng", "@a.spr", "@out.png", "--scale", "16"}, 0, ""});
    cases.push_back({"PictureBeyondTheLargest",
                     "a.spr",
                     mostPixelsSprite,
                     {"topng", "@a.spr", "@out.png", "--scale", "17"},
                     1,
                     "too large a picture at scale 17"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Inputs, MemoryBound, ::testing::ValuesIn(memoryCases()),
                         [](const auto& p) { return p.param.label; });

}  // namespace
}  // namespace morv::spritetool::testing
