// Paints a picture with the editor itself and saves it as a sprite file: the
// whole program runs on the headless host with scripted keys, exactly as a
// person would draw it (the size prompt, the keypad arrows, F1 and F2 for
// the colour, the space bar, F3 to save, F10 to quit).
//
//   morv_draw_icon PICTURE.txt OUT.spr
//
// PICTURE.txt holds one row of hex digits (colour attributes 0 to F) a line;
// lines starting with '#' are comments. The saved file is read back and
// compared with the picture; exit status 0 when they agree, 1 otherwise.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "devices/error.h"
#include "editor/program.h"
#include "platform/headless/headless_host.h"
#include "spritefile/file_system.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace {

using namespace morv;
namespace keys = platform::keys;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<int> cells;  // rows top first
    int at(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
};

bool readPicture(const std::string& path, Picture& picture, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (picture.width == 0) {
            picture.width = static_cast<int>(line.size());
        }
        if (static_cast<int>(line.size()) != picture.width) {
            error = path + ": the rows are not all " + std::to_string(picture.width) + " cells wide";
            return false;
        }
        for (const char c : line) {
            const auto digit = std::string("0123456789ABCDEF").find(c);
            if (digit == std::string::npos) {
                error = path + ": '" + std::string(1, c) + "' is not a colour from 0 to F";
                return false;
            }
            picture.cells.push_back(static_cast<int>(digit));
        }
        ++picture.height;
    }
    if (picture.width < 1 || picture.width > spritefile::maxSpriteWidth || picture.height < 1 ||
        picture.height > spritefile::maxSpriteHeight) {
        error = path + ": the picture must be 1 by 1 to 90 by 49 cells";
        return false;
    }
    return true;
}

// The keys that paint the picture: every cell in turn, along the rows and
// back (so the cursor never jumps), in the colour the cell wants.
void paintPicture(platform::Script& script, const Picture& picture) {
    int colour = 1;  // the editor starts with colour 1
    for (int y = 0; y < picture.height; ++y) {
        const bool rightwards = y % 2 == 0;
        for (int step = 0; step < picture.width; ++step) {
            const int x = rightwards ? step : picture.width - 1 - step;
            for (; colour < picture.at(x, y); ++colour) {
                script.press(keys::f(1));
            }
            for (; colour > picture.at(x, y); --colour) {
                script.press(keys::f(2));
            }
            script.press(keys::space);
            if (step + 1 < picture.width) {
                script.press(rightwards ? keys::keypadRight : keys::keypadLeft);
            }
        }
        script.press(keys::keypadDown);
    }
}

// The saved file's pixels against the picture; empty when they agree.
std::string compareSaved(const std::string& path, const Picture& picture) {
    spritefile::PosixFileSystem files;
    const auto bytes = files.readFile(path);
    if (!bytes.ok()) {
        return path + ": the editor saved nothing";
    }
    const auto decoded = spritefile::decodeSpriteFile(bytes.value);
    if (!decoded.ok()) {
        return path + ": " + decoded.message;
    }
    const auto saved = spritefile::spritePixels(bytes.value, decoded.info);
    if (saved.width != picture.width || saved.height != picture.height) {
        return path + ": saved as " + std::to_string(saved.width) + " by " + std::to_string(saved.height);
    }
    for (std::size_t i = 0; i < picture.cells.size(); ++i) {
        if (saved.attributes[i] != picture.cells[i]) {
            return path + ": cell " + std::to_string(i) + " came out " + std::to_string(saved.attributes[i]);
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: morv_draw_icon PICTURE.txt OUT.spr\n";
        return 2;
    }
    Picture picture;
    std::string error;
    if (!readPicture(argv[1], picture, error)) {
        std::cerr << "morv_draw_icon: " << error << '\n';
        return 1;
    }
    const std::string out = argv[2];
    std::remove(out.c_str());

    platform::HeadlessHost host;
    platform::Script& script = host.script();
    // A key leaves the instruction screen; Backspace takes back what it may
    // have typed into the size prompt.
    script.press(keys::space)
        .press(keys::backspace)
        .line(std::to_string(picture.width) + "," + std::to_string(picture.height));
    paintPicture(script, picture);
    script.press(keys::f(3)).line("y").line(out).press(keys::escape);
    script.press(keys::f(10)).line("y").wait(2000);

    spritefile::PosixFileSystem files;
    try {
        editor::runProgram(host, files);
    } catch (const devices::EndSignal&) {
        // the farewell: the program ended as after any session
    } catch (const platform::ScriptExhausted&) {
        std::cerr << "morv_draw_icon: the editor was still waiting for keys at the end\n";
        return 1;
    }
    error = compareSaved(out, picture);
    if (!error.empty()) {
        std::cerr << "morv_draw_icon: " << error << '\n';
        return 1;
    }
    return 0;
}
