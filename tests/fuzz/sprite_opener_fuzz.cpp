// Any file given to the editor to continue: the opener gives frames it can
// edit (every cell one of the 16 colours, at most 90 by 49, all of one size)
// or one line that says why not, and a PNG is taken exactly as frompng's
// reader takes it.
//
// The bytes are handed over as a file, as the editor's start sees them: a
// memory file named through /proc/self/fd, so no disk is touched.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pngread/png_decode.h"
#include "pngread/png_reader.h"
#include "pngread/sprite_opener.h"
#include "spritefile/sprite_pixels.h"
#include "support/fuzz/promise.h"

namespace {

using morv::fuzzing::promise;

bool oneLine(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morv;
    const int fd = ::memfd_create("morv-fuzz-input", MFD_CLOEXEC);
    promise(fd >= 0, "a memory file for the input");
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        promise(n > 0, "the input written into the memory file");
        done += static_cast<std::size_t>(n);
    }
    const pngread::OpenedSprite opened = pngread::openSprite("/proc/self/fd/" + std::to_string(fd));
    ::close(fd);

    if (!opened.ok()) {
        promise(oneLine(opened.error), "a refusal is one line");
        promise(opened.notes.empty(), "a refused file has no notes");
    } else {
        for (const spritefile::SpritePixels& s : opened.frames()) {
            promise(s.width >= 1 && s.width <= spritefile::maxSpriteWidth, "the width fits the grid");
            promise(s.height >= 1 && s.height <= spritefile::maxSpriteHeight, "the height fits the grid");
            promise(s.width == opened.sprite.width && s.height == opened.sprite.height, "every frame of one size");
            promise(s.attributes.size() == static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height),
                    "one attribute per cell");
            for (const std::uint8_t a : s.attributes) {
                promise(a < 16, "every cell one of the 16 colours");
            }
        }
        for (const pngread::OpenNote& note : opened.notes) {
            promise(note.kind == "warning" || note.kind == "note", "a note is a warning or a note");
            promise(oneLine(note.message), "a note is one line");
        }
    }
    // The editor and frompng take a PNG alike.
    const std::span<const std::uint8_t> bytes(data, size);
    if (pngread::hasPngSignature(bytes)) {
        const pngread::PngSpriteRead png = pngread::pngSprite(bytes);
        promise(png.error == opened.error, "the opener refuses a PNG as frompng does");
        if (png.ok()) {
            promise(png.sprite.attributes == opened.sprite.attributes, "the opener reads a PNG as frompng does");
        }
    }
    return 0;
}
