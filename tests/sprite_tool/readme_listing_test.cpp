// The listings of "Sprites in a game" in the README and in the manual page
// are what the tool prints: every "$ morvantilux-sprite ..." line in them is
// run, in order, on the example sprites, and the lines after it up to the
// next command or the end of the block must be its standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#ifndef MORV_SPRITE_TOOL
#error "MORV_SPRITE_TOOL names the built morvantilux-sprite"
#endif
#ifndef MORV_SOURCE_DIR
#error "MORV_SOURCE_DIR names the source tree"
#endif

namespace {

namespace fs = std::filesystem;

struct Listing {
    std::string command;  // after "$ "
    std::string output;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The commands and outputs among `lines` (a block's lines, markup removed).
void collect(const std::vector<std::string>& lines, std::vector<Listing>& listings) {
    bool open = false;
    for (const std::string& line : lines) {
        if (line.starts_with("$ morvantilux-sprite ")) {
            listings.push_back({line.substr(2), ""});
            open = true;
        } else if (open) {
            listings.back().output += line + "\n";
        }
    }
}

// The README section's indented blocks.
std::vector<Listing> readmeListings() {
    const std::string text = slurp(fs::path(MORV_SOURCE_DIR) / "README.md");
    const auto start = text.find("\n## Sprites in a game\n");
    EXPECT_NE(start, std::string::npos);
    const auto end = text.find("\n## ", start + 1);
    std::istringstream section(text.substr(start, end - start));
    std::vector<Listing> listings;
    std::vector<std::string> block;
    for (std::string line; std::getline(section, line);) {
        if (line.starts_with("    ")) {
            block.push_back(line.substr(4));
        } else {
            collect(block, listings);
            block.clear();
        }
    }
    collect(block, listings);
    return listings;
}

// The manual page's section of the same name: its .nf blocks, with the
// escapes that keep a line from being read as markup taken out.
std::vector<Listing> manualListings() {
    const std::string text = slurp(fs::path(MORV_SOURCE_DIR) / "data/man/morvantilux-sprite.1.in");
    const auto start = text.find("\n.SH SPRITES IN A GAME\n");
    EXPECT_NE(start, std::string::npos);
    const auto end = text.find("\n.SH ", start + 1);
    std::istringstream section(text.substr(start, end - start));
    std::vector<Listing> listings;
    std::vector<std::string> block;
    bool inBlock = false;
    for (std::string line; std::getline(section, line);) {
        if (line == ".nf") {
            inBlock = true;
        } else if (line == ".fi") {
            collect(block, listings);
            block.clear();
            inBlock = false;
        } else if (inBlock && !line.starts_with(".")) {
            std::string plain;
            for (std::size_t k = 0; k < line.size(); ++k) {
                if (line.compare(k, 2, "\\&") == 0) {
                    ++k;
                } else if (line.compare(k, 2, "\\-") == 0 || line.compare(k, 2, "\\e") == 0) {
                    plain += line[k + 1] == '-' ? '-' : '\\';
                    ++k;
                } else {
                    plain += line[k];
                }
            }
            block.push_back(plain);
        }
    }
    return listings;
}

void expectWhatTheToolPrints(const std::vector<Listing>& listings, const std::string& where) {
    ASSERT_GE(listings.size(), 3U) << where << ": no listings found";
    morv::testing::TempDir dir;
    for (const auto& entry : fs::directory_iterator(fs::path(MORV_SOURCE_DIR) / "tools/sprite/examples")) {
        fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
    for (const Listing& l : listings) {
        const fs::path out = dir.path / ".stdout";
        const std::string line = "cd '" + dir.path.string() + "' && '" MORV_SPRITE_TOOL "'" +
                                 l.command.substr(std::string("morvantilux-sprite").size()) + " >'" + out.string() +
                                 "'";
        const int raw = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << where << ": " << l.command;
        EXPECT_EQ(slurp(out), l.output) << where << ": the listing of '" << l.command
                                        << "' is not what the tool prints (above: what it prints)";
    }
}

TEST(SpritesInAGame, TheReadmeListingsAreWhatTheToolPrints) { expectWhatTheToolPrints(readmeListings(), "README.md"); }

TEST(SpritesInAGame, TheManualPageListingsAreWhatTheToolPrints) {
    expectWhatTheToolPrints(manualListings(), "morvantilux-sprite.1.in");
}

}  // namespace
