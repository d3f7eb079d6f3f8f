// topng and frompng: sprites as PNG pictures and back.
#include <algorithm>

#include "command.h"
#include "pngread/png_reader.h"
#include "pngread/sprite_picture.h"

namespace morv::spritetool {

namespace {

constexpr int maxScale = 64;
// The largest --size: what desktop thumbnailers ask for is 128 to 1024.
constexpr int maxThumbnailSize = 4096;
// Keeps every command within 64 MB whatever its input: a picture of at most
// 32 M pixels (the editor's largest sprite at scale 64 is 18 M). PNG files are
// bounded by the shared reader (pngread::maxPngFileSize).
constexpr std::size_t maxPicturePixels = std::size_t{1} << 25;

// Every record side by side, top edges in line; below a record lower than
// the tallest the picture is see-through.
spritefile::SpritePixels strip(std::span<const spritefile::SpritePixels> records) {
    // Takes two passes: the first adds up the widths and finds the greatest height, the second
    // copies the pixels. Records of 10 by 8 and 6 by 12 give a strip of 16 by 12.
    spritefile::SpritePixels all;
    for (const auto& r : records) {
        all.width += r.width;
        all.height = std::max(all.height, r.height);
    }
    all.attributes.assign(static_cast<std::size_t>(all.width) * static_cast<std::size_t>(all.height),
                          spritefile::missingPixel);
    int left = 0;
    for (const auto& r : records) {
        for (int j = 0; j < r.height; ++j) {
            for (int i = 0; i < r.width; ++i) {
                // The target row is as wide as the whole strip, and left is the sum of the widths
                // already copied, so records never overlap.
                all.attributes[static_cast<std::size_t>(j) * static_cast<std::size_t>(all.width) +
                               static_cast<std::size_t>(left + i)] = r.at(i, j);
            }
        }
        left += r.width;
    }
    return all;
}

}  // namespace

// Checks the whole command line before reading the input, then picks one record or the strip,
// settles the scale, encodes and writes. Each failure returns at once, and the notes come only
// after the picture has been written.
ExitCode Command::topng(const Words& w) {
    if (w.positional.size() != 2) {
        return usage("topng takes FILE and OUT.png");
    }
    // Only the first name is passed on as an input; the second is where the picture goes.
    if (!onlyOptions(w, "topng") || !standardInputOnce(std::span(w.positional).first(1), w)) {
        return failed();
    }
    if (w.has("--scale") && w.has("--size")) {
        return usage("topng takes one of --scale and --size");
    }
    if (w.has("--record") && w.has("--strip")) {
        return usage("topng takes one of --record and --strip");
    }
    int scale = 1;
    std::optional<int> size;  // the longest side the picture may have
    std::optional<int> recordNumber;
    if (w.has("--scale")) {
        const auto n = numberOption(w, "--scale", 1, maxScale);
        if (!n) {
            return failed();
        }
        scale = *n;
    }
    if (w.has("--size") && !(size = numberOption(w, "--size", 1, maxThumbnailSize))) {
        return failed();
    }
    if (w.has("--record") && !(recordNumber = numberOption(w, "--record", 0, 65535))) {
        return failed();
    }
    std::optional<Levels> levels;
    if (!paletteOption(w, levels)) {
        return failed();
    }
    // The same palette serves to read the input and to colour the picture, so --palette affects
    // both steps.
    const pngread::Palette palette = levels ? widened(*levels) : pngread::defaultPalette();

    const std::string& path = w.positional[0];
    const std::string& outPath = w.positional[1];
    const auto input = records(path, palette);
    if (!input) {
        return failed();
    }
    const auto& all = input->records;
    spritefile::SpritePixels sprite;
    if (w.has("--strip")) {
        sprite = strip(all);
    } else {
        // Without --record the first record is drawn. The bound is tested here because the
        // option's own range, up to 65535, knows nothing of how many records the file has.
        const std::size_t k = recordNumber ? static_cast<std::size_t>(*recordNumber) : 0;
        if (k >= all.size()) {
            return fail(ExitCode::badInput, nameOf(path),
                        "there is no record " + std::to_string(k) + ": the file has " +
                            plural(all.size(), "record", "records") +
                            (all.size() == 1 ? ", record 0" : ", 0 to " + std::to_string(all.size() - 1)));
        }
        sprite = all[k];
    }
    // With --size 128 a sprite of 20 by 30 gets scale 128 / 30 = 4 and becomes 80 by 120. One of
    // 640 by 480 would get 0, so it stays at scale 1 and comes out larger than asked.
    if (size) {
        // The largest whole scale that keeps the longer side within the
        // size a thumbnail may have, but never below 1.
        scale = std::max(1, *size / std::max(sprite.width, sprite.height));
    }
    // Each factor is widened before multiplying, so the product is not formed in int. A sprite of
    // 640 by 480 passes at scale 10 with 30720000 pixels and is refused at 11 with 37171200. The
    // test follows the --size step because a long strip can be too large even at scale 1, and
    // because --size may give a scale above maxScale.
    const std::size_t pixels = static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) *
                               static_cast<std::size_t>(scale) * static_cast<std::size_t>(scale);
    if (pixels > maxPicturePixels) {
        return fail(ExitCode::badInput, nameOf(path),
                    std::to_string(sprite.width) + " by " + std::to_string(sprite.height) +
                        " pixels is too large a picture at scale " + std::to_string(scale));
    }
    const pngread::PngEncoding png = pngread::spritePng(sprite, scale, palette);
    if (!png.error.empty()) {
        return fail(ExitCode::outputFailed, outPath, "PNG could not be made: " + png.error);
    }
    if (writeOutput(outPath, png.bytes) != ExitCode::success) {
        return failed();
    }
    if (input->cutShort) {
        note("note", nameOf(path),
             "cut short by an older editor; " + spritefile::missingSentence(all.front()) + " and drawn transparent");
    }
    // Naming a record, even 0, or asking for the strip shows that the user knows of the others, so
    // the note is left out.
    if (all.size() > 1 && !w.has("--strip") && !recordNumber) {
        note("note", nameOf(path),
             "it holds " + std::to_string(all.size()) +
                 " records; drawn is record 0 (--record N draws another, --strip all of them)");
    }
    return ExitCode::success;
}

// Turns one picture into a file of one record. The palette given, or the default one, decides how
// the picture's colours become attributes. A warning from the reader does not stop the command; it
// is shown once the sprite has been written.
ExitCode Command::frompng(const Words& w) {
    if (w.positional.size() != 2) {
        return usage("frompng takes IN.png and OUT");
    }
    if (!onlyOptions(w, "frompng") || !standardInputOnce(std::span(w.positional).first(1), w)) {
        return failed();
    }
    std::optional<Levels> levels;
    if (!paletteOption(w, levels)) {
        return failed();
    }
    const std::string& path = w.positional[0];
    const std::string& outPath = w.positional[1];
    // The limit is handed to the reading step, ahead of any decoding, together with the message
    // for a file that exceeds it.
    const auto bytes = inputBytes(path, pngread::maxPngFileSize,
                                  "far too large for a PNG of at most " + spritefile::maxSpriteSize() + " pixels");
    if (!bytes) {
        return failed();
    }
    const pngread::PngSpriteRead picture =
        pngread::pngSprite(*bytes, levels ? widened(*levels) : pngread::defaultPalette());
    if (!picture.ok()) {
        return fail(ExitCode::badInput, nameOf(path), picture.error);
    }
    const spritefile::SpritePixels& s = picture.sprite;
    // The span views the single sprite inside picture as a list of one, without copying it, so
    // picture must outlive the call.
    if (writeSprite(outPath, spritefile::framesData(std::span(&s, 1))) != ExitCode::success) {
        return failed();
    }
    if (!picture.warning.empty()) {
        note("warning", nameOf(path), picture.warning);
    }
    return ExitCode::success;
}

}  // namespace morv::spritetool
