// Writes the window's icon as C++ source: the icon sprite in the default
// colours the hicolor PNGs have, each cell SCALE by SCALE pixels, as the
// 32-bit ARGB words the SDL host hands to the window.
//
//   morv_icon_pixels SPRITE SCALE OUT.cpp
//
// Run at build time; the generated file is never committed.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "pngread/default_colours.h"
#include "spritefile/input_file.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace {

using namespace morv;

// Opaque: the icon has every pixel.
std::uint32_t argb(pngread::Rgb c) {
    return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: morv_icon_pixels SPRITE SCALE OUT.cpp\n";
        return 2;
    }
    const std::string spritePath = argv[1];
    const int scale = std::stoi(argv[2]);
    const spritefile::InputFile file = spritefile::readInputFile(spritePath, 1 << 20);
    if (!file.ok()) {
        std::cerr << "morv_icon_pixels: cannot read " << spritePath << "\n";
        return 1;
    }
    const spritefile::DecodeResult decoded = spritefile::decodeSpriteFile(file.bytes);
    if (!decoded.ok() || !decoded.info.whole || scale < 1) {
        std::cerr << "morv_icon_pixels: " << spritePath << " is not a whole sprite: " << decoded.message << "\n";
        return 1;
    }
    const spritefile::SpritePixels sprite = spritefile::spritePixels(file.bytes, decoded.info);
    const int width = sprite.width * scale;
    const int height = sprite.height * scale;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(argb(pngread::defaultColour(sprite.at(x / scale, y / scale))));
        }
    }

    std::ofstream out(argv[3]);
    out << "// The window's icon, drawn from " << spritePath << " by morv_icon_pixels.\n"
        << "#include \"platform/sdl/window_icon.h\"\n\n"
        << "namespace morv::platform {\n\nnamespace {\n\n"
        << "constexpr std::uint32_t pixels[" << pixels.size() << "] = {";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "0x%08x,", static_cast<unsigned>(pixels[i]));
        out << (i % 8 == 0 ? "\n    " : " ") << word;
    }
    out << "\n};\n\n}  // namespace\n\n"
        << "WindowIcon windowIcon() { return {" << width << ", " << height << ", pixels}; }\n\n"
        << "}  // namespace morv::platform\n";
    out.close();
    if (!out) {
        std::cerr << "morv_icon_pixels: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
