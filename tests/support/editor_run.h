// Running the whole program on the headless host, for end-to-end tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "devices/error.h"
#include "platform/headless/headless_host.h"
#include "spritefile/file_system.h"
#include "spritefile/sprite_pixels.h"

namespace morv::testing {

struct RunOutcome {
    // How the program ended; empty when the script ran out first.
    std::optional<devices::EndReason> ending;
    bool scriptExhausted() const { return !ending.has_value(); }
};

// Runs the program until it ends or the script is used up.
RunOutcome runEditor(platform::Host& host);
RunOutcome runEditor(platform::Host& host, spritefile::FileSystem& files);
// A run that continues `sprite` in place of the size prompt.
RunOutcome runEditor(platform::Host& host, spritefile::FileSystem& files,
                     const std::optional<spritefile::SpritePixels>& sprite);
// A run that continues the frames of a sprite, all of one size.
RunOutcome runEditor(platform::Host& host, spritefile::FileSystem& files,
                     const std::vector<spritefile::SpritePixels>& frames);

// Script steps that bring a run to the editor screen with a sprite of the
// given size: a key to leave the instruction screen, then the size.
platform::Script& openEditor(platform::Script& script, int width, int height);

// Writes the snapshot as a PNG under the test output directory (the
// environment's MORV_TEST_OUTPUT, or the working directory) and returns its
// path; screen tests call it when an assertion fails.
std::string dumpPng(const platform::Snapshot& snapshot, const std::string& name);

// The RGB of a 6-bit palette entry.
struct Rgb {
    int red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb paletteColour(const platform::Snapshot& snapshot, int attribute);

}  // namespace morv::testing
