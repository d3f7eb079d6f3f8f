// A directory of its own and a way to run one command line of the tool.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "png_helpers.h"
#include "sprite_tool.h"
#include "spritefile/file_system.h"

namespace morv::spritetool::testing {

using Bytes = std::vector<std::uint8_t>;

// The default palette written out: blue, green, red at 0xAA, 0x55 added for
// the bright half, and brown with green 0x55.
inline const std::vector<Rgba8> defaultColours = {
    {0x00, 0x00, 0x00, 255}, {0x00, 0x00, 0xAA, 255}, {0x00, 0xAA, 0x00, 255}, {0x00, 0xAA, 0xAA, 255},
    {0xAA, 0x00, 0x00, 255}, {0xAA, 0x00, 0xAA, 255}, {0xAA, 0x55, 0x00, 255}, {0xAA, 0xAA, 0xAA, 255},
    {0x55, 0x55, 0x55, 255}, {0x55, 0x55, 0xFF, 255}, {0x55, 0xFF, 0x55, 255}, {0x55, 0xFF, 0xFF, 255},
    {0xFF, 0x55, 0x55, 255}, {0xFF, 0x55, 0xFF, 255}, {0xFF, 0xFF, 0x55, 255}, {0xFF, 0xFF, 0xFF, 255},
};

// Gives neighbouring pixels different attributes along row 0, where steps of 7 visit all 16 values
// before repeating: 0, 7, 14, 5 and so on. The product i * j makes the step differ from row to
// row. Coordinates must not be negative, or the remainder could be too.
inline int patternPixel(int i, int j) { return (i * 7 + j * 3 + i * j) % 16; }

struct ToolRun {
    ExitCode code;
    std::string out;
    std::string err;
};

// GoogleTest makes a new object for each test, so tests share no files and can reuse the same
// names.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "morv-sprite-tool-XXXXXX").string();
        // mkdtemp replaces the six X in place, so the string must be writable and holds the real
        // name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string at(const std::string& name) const { return (dir_ / name).string(); }

    ToolRun run(std::vector<std::string> args) { return run(posix_, std::move(args)); }
    // Takes the file system as an argument, so a test can pass one that fails on demand. Both
    // streams are captured and no standard input is given.
    ToolRun run(spritefile::FileSystem& fs, std::vector<std::string> args) {
        std::ostringstream out;
        std::ostringstream err;
        const ExitCode code = runSpriteTool(args, fs, out, err);
        return {code, out.str(), err.str()};
    }

    void put(const std::string& name, const Bytes& bytes) const {
        // Truncates an existing file; the stream closes on return, so the bytes are there for the
        // next run.
        std::ofstream file(dir_ / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes get(const std::string& name) const {
        // A file that cannot be opened reads as empty, with no error.
        std::ifstream file(dir_ / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir_;
    spritefile::PosixFileSystem posix_;
};

}  // namespace morv::spritetool::testing
