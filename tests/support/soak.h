// A long random run of the editor on the headless host: key presses, pointer
// moves and clicks, saves and declined quits, from one seed, repeatable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace morv::testing {

struct SoakReport {
    int spriteWidth = 0;
    int spriteHeight = 0;
    long actions = 0;
    long scriptItems = 0;
    int saves = 0;
    int savesVerified = 0;
    // Everything that went wrong: an ending, an error, a cursor off the grid,
    // a colour out of range, a file that does not hold the captured preview.
    std::vector<std::string> problems;
};

// Saves go to files in `directory`.
SoakReport runSoak(std::uint64_t seed, long actions, const std::filesystem::path& directory);

}  // namespace morv::testing
