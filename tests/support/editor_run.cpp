/*
 * Runs the editor program for a test and turns the exception that ends it into a RunOutcome. The
 * shorter runEditor overloads fill in a file system and an empty or one-sprite frame list, then
 * pass on to the one that calls runProgram. The other helpers script the opening keys, read a
 * palette entry and write a snapshot as a PNG.
 */
#include "support/editor_run.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/program.h"

namespace morv::testing {

RunOutcome runEditor(platform::Host& host) {
    spritefile::PosixFileSystem files;
    return runEditor(host, files);
}

RunOutcome runEditor(platform::Host& host, spritefile::FileSystem& files) {
    return runEditor(host, files, std::nullopt);
}

RunOutcome runEditor(platform::Host& host, spritefile::FileSystem& files,
                     const std::optional<spritefile::SpritePixels>& sprite) {
    return runEditor(host, files,
                     sprite ? std::vector<spritefile::SpritePixels>{*sprite} : std::vector<spritefile::SpritePixels>{});
}

RunOutcome runEditor(platform::Host& host, spritefile::FileSystem& files,
                     const std::vector<spritefile::SpritePixels>& frames) {
    // Both exceptions are expected ends: EndSignal passes on its reason, and an exhausted script
    // gives a default outcome. Other exceptions go through to the test.
    try {
        editor::runProgram(host, files, frames);
    } catch (const devices::EndSignal& end) {
        return RunOutcome{end.reason};
    } catch (const platform::ScriptExhausted&) {
        return RunOutcome{};
    }
}

// Queues the keys in the order they are to be read, the size last as text such as "4,49". The
// script is returned so that the test can chain further input.
platform::Script& openEditor(platform::Script& script, int width, int height) {
    return script.press(platform::keys::space)
        .press(platform::keys::backspace)
        .line(std::to_string(width) + "," + std::to_string(height));
}

// Components are returned unscaled, unlike in dumpPng.
Rgb paletteColour(const platform::Snapshot& snapshot, int attribute) {
    const platform::Rgb6& c = snapshot.palette[static_cast<std::size_t>(attribute)];
    return {c.red, c.green, c.blue};
}

// The path is returned even if no image could be written.
std::string dumpPng(const platform::Snapshot& snapshot, const std::string& name) {
    const char* dir = std::getenv("MORV_TEST_OUTPUT");
    const std::filesystem::path folder = dir != nullptr ? dir : ".";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    // The deleter closes the file on each return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file || snapshot.width == 0) {
        return path;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value, so this must come before
    // the calls that write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return path;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(snapshot.width), static_cast<png_uint_32>(snapshot.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(snapshot.width) * 3);
    for (int y = 0; y < snapshot.height; ++y) {
        for (int x = 0; x < snapshot.width; ++x) {
            const platform::Rgb6& c = snapshot.palette[snapshot.pixel(x, y)];
            const std::size_t at = static_cast<std::size_t>(x) * 3;
            // Scales 0 to 63 up to 0 to 255, with 31 added to round to nearest: 32 gives 8191 / 63
            // = 130, and 63 gives 255.
            row[at] = static_cast<png_byte>((c.red * 255 + 31) / 63);
            row[at + 1] = static_cast<png_byte>((c.green * 255 + 31) / 63);
            row[at + 2] = static_cast<png_byte>((c.blue * 255 + 31) / 63);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return path;
}

}  // namespace morv::testing
