/*
 * Builds a temporary directory of sprite files, a PNG, junk bytes, a subdirectory and a named
 * pipe, and turns fuzzer bytes into command words that can point into it. The first call of
 * fixtureDirectory makes it all and registers its removal at exit, so callers need no set-up.
 * Between runs clearOutputs deletes the entries fixtureNames does not list, which returns the top
 * level to its starting names. The remaining helpers check the text a run printed.
 */
#include "fixture_files.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "spritefile/sprite_file.h"
#include "support/fuzz/promise.h"

namespace morv::fuzzing {

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

void put(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 2 by 2 PNG of palette indices 0..3 in the default colours, written out
// byte by byte (its CRCs and zlib stream included) so that making it needs
// no encoder.
const Bytes twoByTwoPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03, 0x00, 0x00, 0x00, 0x45, 0x68, 0xFD, 0x16, 0x00, 0x00, 0x00, 0x0C, 0x50,
    0x4C, 0x54, 0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA, 0x8E, 0x4E, 0x22, 0x14,
    0x00, 0x00, 0x00, 0x0E, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x60, 0x60, 0x64, 0x60, 0x62, 0x06, 0x00, 0x00,
    0x11, 0x00, 0x07, 0x83, 0xCA, 0x64, 0x64, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

void removeDirectory() {
    // The error_code overload reports failure without a filesystem exception, which must not
    // escape an exit handler.
    std::error_code ignored;
    fs::remove_all(fixtureDirectory(), ignored);
}

std::string makeDirectory() {
    std::string pattern = (fs::temp_directory_path() / "morv-fuzz-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so from here on `pattern` is the path of the new
    // directory.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const fs::path dir = pattern;
    const auto pixel = [](int i, int j) { return (3 * i + j) % 16; };
    put(dir / "a.spr", spritefile::encodeSpriteFile(spritefile::savedData(10, 10, pixel)));
    // 91 columns take 12 bytes per plane and row, the last of them using 3 bits.
    put(dir / "wide.spr", spritefile::encodeSpriteFile(spritefile::savedData(91, 2, pixel)));
    // A 4 by 49 sprite as the older editors saved it: its last row cut off.
    Bytes cut = spritefile::encodeSpriteFile(spritefile::savedData(4, 49, pixel));
    // The full image record is 4 + 4 * 49 = 200 bytes; keeping 196 after the 7-byte header drops
    // the four plane bytes of the last row. The length field must follow, low byte first: 196 is
    // 0xC4, 0x00.
    cut.resize(7 + 4 * 49);
    cut[5] = static_cast<std::uint8_t>((4 * 49) & 0xFF);
    cut[6] = static_cast<std::uint8_t>((4 * 49) >> 8);
    put(dir / "cut.spr", cut);
    put(dir / "b.png", twoByTwoPng);
    put(dir / "junk", Bytes(40, 0x41));
    fs::create_directory(dir / "sub");
    ::mkfifo((dir / "pipe").c_str(), 0600);
    return pattern;
}

}  // namespace

const std::string& fixtureDirectory() {
    static const std::string dir = makeDirectory();
    // Registered after `dir` is constructed, so at exit the handler runs before the string is
    // destroyed and can still read the path.
    static const bool removedAtExit = std::atexit(removeDirectory) == 0;
    (void)removedAtExit;
    return dir;
}

const std::set<std::string>& fixtureNames() {
    // Must match what makeDirectory creates: clearOutputs would delete a fixture missing here.
    static const std::set<std::string> names = {"a.spr", "wide.spr", "cut.spr", "b.png", "junk", "sub", "pipe"};
    return names;
}

bool clearOutputs() {
    // The names a save of this process gives its temporary files (an output
    // asked for under a name like them is not one).
    static const std::string ownTemporaries = ".morvantilux-" + std::to_string(::getpid()) + "-";
    bool temporary = false;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fixtureDirectory())) {
        const std::string name = entry.path().filename().string();
        if (fixtureNames().count(name) == 0) {
            temporary = temporary || name.starts_with(ownTemporaries);
            fs::remove_all(entry.path(), ignored);
        }
    }
    return temporary;
}

std::vector<std::string> commandWords(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // `<=` lets a trailing NUL yield a last empty word: "a\0" gives "a" and "".
    for (std::size_t at = 0; at <= all.size();) {
        const std::size_t end = std::min(all.find('\0', at), all.size());
        std::string word(all.substr(at, end - at));
        if (word.starts_with('@')) {
            word = fixtureDirectory() + "/" + word.substr(1);
        }
        words.push_back(std::move(word));
        at = end + 1;
    }
    // The loop has made one empty word even from no bytes; no input means no words.
    if (size == 0) {
        words.clear();
    }
    return words;
}

bool anyLineBreak(const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& w) { return w.find('\n') != std::string::npos; });
}

std::size_t linesStartingWith(const std::string& text, const std::string& start) {
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); ++lines) {
        const std::size_t end = text.find('\n', at);
        // Must hold before `at` moves on: npos + 1 wraps to 0 and the loop would start over.
        promise(end != std::string::npos, "every line ends");
        promise(text.compare(at, start.size(), start) == 0, "every line names the program");
        at = end + 1;
    }
    return lines;
}

}  // namespace morv::fuzzing
