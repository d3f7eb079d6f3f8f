// The refusal a file gets by its size alone, before any of it is read (the
// page asks before it reads a dropped file into memory), against what the
// opener says when it meets a file of that size on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "pngread/sprite_opener.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

constexpr std::uint64_t mb16 = std::uint64_t{16} << 20;

TEST(OpenRefusal, BySizeAloneAsTheOpenerRefusesTheFile) {
    TempDir dir;
    struct Case {
        const char* what;
        std::uint64_t bytes;
        bool refused;
    };
    const Case cases[] = {
        {"16 MB, the largest file that is read", mb16, false},
        {"a byte more", mb16 + 1, true},
        {"3 GB", std::uint64_t{3} << 30, true},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> bySize = pngread::refusalOfSize(c.bytes);
        EXPECT_EQ(bySize.has_value(), c.refused) << c.what;
        // The same size on disk (a file with a hole, nothing written), opened.
        const std::string path = dir.file("big");
        std::ofstream{path};
        std::filesystem::resize_file(path, c.bytes);
        const pngread::OpenedSprite opened = pngread::openSprite(path);
        ASSERT_FALSE(opened.ok()) << c.what << ": zeros are no sprite either";
        if (c.refused) {
            EXPECT_EQ(opened.error, *bySize) << c.what;
            EXPECT_NE(opened.error.find("far too large"), std::string::npos) << opened.error;
        } else {
            EXPECT_EQ(opened.error.find("far too large"), std::string::npos) << c.what << ": " << opened.error;
        }
    }
}

}  // namespace
}  // namespace morv::testing
