// Inputs that are not regular files: each reader refuses them at once with
// one line, and none of them can keep a reader waiting. Every read runs in a
// child process that an alarm ends, so a reader that blocks fails the test
// instead of hanging it.
#include "spritefile/input_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pngread/png_reader.h"
#include "pngread/sprite_opener.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_reader.h"
#include "support/sprite_bytes.h"
#include "support/temp_dir.h"

namespace morv::spritefile {
namespace {

namespace fs = std::filesystem;
using morv::testing::TempDir;
using morv::testing::writeBytes;

constexpr unsigned hangSeconds = 20;  // far beyond any refusal; only a blocked reader gets there

struct Answer {
    bool ended = false;  // the reader came back (the child was not ended by the alarm)
    std::string line;
};

// `read` in a child process; its one line comes back through a pipe.
Answer inChild(const std::function<std::string()>& read) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::alarm(hangSeconds);
        const std::string line = read();
        const ssize_t written = ::write(ends[1], line.data(), line.size());
        ::_exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string line;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, line};
}

// Each reader of the program, as the one line it would give for `path`
// ("" when it read the file).
const std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> readers = {
    {"the input reader",
     [](const std::string& p) {
         const InputFile f = readInputFile(p, 1 << 20);
         return f.ok() ? "" : cannotBeRead(f);
     }},
    {"the sprite file reader (info, topng, tosource)", [](const std::string& p) { return readSpriteFile(p).error; }},
    {"the PNG reader (frompng)", [](const std::string& p) { return pngread::readPngSprite(p).error; }},
    {"the editor's opener", [](const std::string& p) { return pngread::openSprite(p).error; }},
};

struct KindCase {
    std::string label;
    std::function<std::string(const TempDir&)> make;  // makes the input, gives its path
    std::string line;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.label; }

class NotARegularFile : public ::testing::TestWithParam<KindCase> {};

TEST_P(NotARegularFile, IsRefusedAtOnceByEveryReader) {
    const KindCase& c = GetParam();
    TempDir dir;
    const std::string path = c.make(dir);
    for (const auto& [reader, read] : readers) {
        const Answer a = inChild([&, &read = read] { return read(path); });
        EXPECT_TRUE(a.ended) << reader << " was still waiting after " << hangSeconds << " s";
        EXPECT_EQ(a.line, c.line) << reader;
    }
}

std::string fifo(const TempDir& d) {
    const std::string path = d.file("pipe");
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(
        KindCase{"ANamedPipeNoOneWritesTo", fifo, "cannot be read: it is a named pipe, not a regular file"},
        KindCase{"ANamedPipeBehindALink",
                 [](const TempDir& d) {
                     fifo(d);
                     fs::create_symlink("pipe", d.path / "link.spr");
                     return d.file("link.spr");
                 },
                 "cannot be read: it is a named pipe, not a regular file"},
        KindCase{"ADeviceThatNeverEnds", [](const TempDir&) { return std::string("/dev/zero"); },
                 "cannot be read: it is a device, not a regular file"},
        KindCase{"TheNullDevice", [](const TempDir&) { return std::string("/dev/null"); },
                 "cannot be read: it is a device, not a regular file"},
        KindCase{"ASocket",
                 [](const TempDir& d) {
                     const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     const std::string path = d.file("socket");
                     std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                     EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
                     ::close(s);
                     return path;
                 },
                 "cannot be read: it is a socket, not a regular file"},
        KindCase{"ADirectory", [](const TempDir& d) { return d.path.string(); }, "cannot be read: Is a directory"},
        KindCase{"NothingAtAll", [](const TempDir& d) { return d.file("none.spr"); },
                 "cannot be read: No such file or directory"}),
    [](const auto& p) { return p.param.label; });

// A regular file is read as always, also through a link; the readers of
// the other kinds differ only in what they then make of the bytes.
TEST(ARegularFile, IsReadThroughALinkToo) {
    TempDir dir;
    const auto bytes = encodeSpriteFile(savedData(3, 2, [](int i, int j) { return i + j; }));
    writeBytes(dir.path / "a.spr", bytes);
    fs::create_symlink("a.spr", dir.path / "link.spr");
    const InputFile f = readInputFile(dir.file("link.spr"), 1 << 20);
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(f.bytes, bytes);
    EXPECT_TRUE(readSpriteFile(dir.file("link.spr")).ok());
    EXPECT_TRUE(pngread::openSprite(dir.file("link.spr")).ok());
}

}  // namespace
}  // namespace morv::spritefile
