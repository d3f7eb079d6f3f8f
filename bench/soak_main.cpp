// The soak run at a larger count than the tests use:
//   morv_soak [ACTIONS [SEED]]   (default 1,000,000 actions, seed 1)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/soak.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
    const long actions = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    // A private folder of its own (made by mkdtemp, removed at the end), so
    // that runs side by side, with the same seed or not, never share files.
    const morv::testing::TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    const morv::testing::SoakReport report = morv::testing::runSoak(seed, actions, dir.path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %ld actions (%ld script items) on a %dx%d sprite, %d saves (%d verified), %.1f s\n",
                report.actions, report.scriptItems, report.spriteWidth, report.spriteHeight, report.saves,
                report.savesVerified, seconds);
    for (const std::string& p : report.problems) {
        std::printf("problem: %s\n", p.c_str());
    }
    return report.problems.empty() && report.savesVerified == report.saves ? 0 : 1;
}
