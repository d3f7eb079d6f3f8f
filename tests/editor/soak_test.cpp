// A long random run never crashes, never ends, keeps the cursor on the grid
// and the colour in range, and every file it saves holds its preview.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/soak.h"

namespace morv::testing {
namespace {

TEST(SoakTest, RandomKeysMouseAndSavesKeepTheEditorSound) {
    const auto dir = std::filesystem::temp_directory_path() / ("morv-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        const auto seedDir = dir / std::to_string(seed);
        std::filesystem::create_directories(seedDir);
        const SoakReport report = runSoak(seed, 25'000, seedDir);
        for (const std::string& p : report.problems) {
            ADD_FAILURE() << "seed " << seed << " (" << report.spriteWidth << "x" << report.spriteHeight << "): " << p;
        }
        EXPECT_GT(report.saves, 0) << "seed " << seed;
        EXPECT_EQ(report.savesVerified, report.saves) << "seed " << seed;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace morv::testing
