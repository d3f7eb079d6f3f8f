/*
 * Carries bytes and messages between the user and the commands of the sprite tool. Input enters
 * through inputBytes, which spriteFile, records and paletteOption share, and is checked and
 * decoded there; results leave through writeOutput, which picks between the output stream and a
 * file. A helper that cannot go on prints one line, stores its code in failure_ and hands back
 * false or nullopt, so its caller need only return failed(). Options must pass onlyOptions before
 * numberOption or paletteOption reads them, because both use the value without testing that there
 * is one.
 */
#include "command.h"
#include "options.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>

#include "pngread/png_decode.h"
#include "pngread/png_reader.h"
#include "spritefile/input_file.h"
#include "spritefile/safe_write.h"
#include "spritefile/sprite_file.h"

namespace morv::spritetool {

namespace {

// A palette file is 16 short lines; anything much larger is not one.
constexpr std::size_t maxPaletteFileSize = 64 * 1024;

}  // namespace

// Only exactly 1 takes the singular, so 0 reads as "0 data bytes".
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool Words::has(const std::string& name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

// The result has three states: null when the option was not given, a pointer to an empty optional
// when it was given bare, and a pointer to a filled one when it came with a value. It points into
// `options`, so it holds only while that vector is unchanged.
const std::optional<std::string>* Words::value(const std::string& name) const {
    for (const auto& o : options) {
        if (o.first == name) {
            return &o.second;
        }
    }
    return nullptr;
}

// An unknown option also gives false, so this alone cannot tell a flag from a misspelling.
bool takesValue(const std::string& option) {
    const OptionSpec* o = findOption(option);
    return o != nullptr && o->takesValue;
}

// An empty subject drops its colon too, for messages that name the file themselves or have none.
// Returning the code lets a command write `return fail(...)`, while helpers with another return
// type leave it in failure_.
ExitCode Command::fail(ExitCode code, const std::string& subject, const std::string& message) {
    err_ << program << ": " << (subject.empty() ? "" : subject + ": ") << message << '\n';
    failure_ = code;
    return code;
}

ExitCode Command::usage(const std::string& message) {
    err_ << program << ": " << message << " (see morvantilux-sprite --help)\n";
    failure_ = ExitCode::badUsage;
    return failure_;
}

// Leaves failure_ alone: a warning does not change the exit code.
void Command::note(const std::string& kind, const std::string& subject, const std::string& message) {
    err_ << program << ": " << kind << ": " << subject << ": " << message << '\n';
}

std::string Command::nameOf(const std::string& path) { return path == standardStream ? "standard input" : path; }

// Checks the options in the order they were given and stops at the first bad one, so a single
// message comes out. Once it returns true, every option that takes a value has one, which the
// double dereferences further down rely on.
bool Command::onlyOptions(const Words& w, const char* command) {
    for (std::size_t k = 0; k < w.options.size(); ++k) {
        const auto& [name, value] = w.options[k];
        const OptionSpec* known = findOption(name);
        if (known == nullptr || !optionOf(*known, command)) {
            usage(std::string(command) + " does not know the option " + name + (value ? "=" + *value : ""));
            return false;
        }
        if (takesValue(name) && !value) {
            usage(name + " needs a value");
            return false;
        }
        if (!takesValue(name) && value) {
            usage(name + " takes no value");
            return false;
        }
        // Looks back only at the options before this one, so it is the second of a pair that is
        // reported.
        for (std::size_t j = 0; j < k; ++j) {
            if (w.options[j].first == name) {
                usage(name + " is given twice");
                return false;
            }
        }
    }
    return true;
}

// The option must be present with a value; callers test has() or value() first. Both bounds are
// included.
std::optional<int> Command::numberOption(const Words& w, const std::string& name, int low, int high) {
    const std::string& text = **w.value(name);
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character that is not part of the number, so "12x" parses as
    // 12 with `end` short of `last` and is refused. Empty text, a leading space or plus sign, and
    // a number too big for int come back as an error in `ec`.
    if (ec != std::errc() || end != last || value < low || value > high) {
        usage(name + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
              text + "'");
        return std::nullopt;
    }
    return value;
}

// Counts the uses before anything is read, so the mistake is reported as bad usage and not as an
// input that turns out to be spent.
bool Command::standardInputOnce(std::span<const std::string> inputs, const Words& w) {
    auto count = static_cast<std::size_t>(std::count(inputs.begin(), inputs.end(), standardStream));
    if (const auto* palette = w.value("--palette"); palette && *palette == standardStream) {
        ++count;
    }
    if (count > 1) {
        usage("standard input (-) can be read only once");
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> Command::inputBytes(const std::string& path, std::size_t limit,
                                                             const std::string& tooLarge) {
    if (path.empty()) {
        fail(ExitCode::badInput, "", "cannot read the input: no file name was given");
        return std::nullopt;
    }
    if (path == standardStream) {
        if (console_.in == nullptr || standardInputRead_) {
            fail(ExitCode::badInput, nameOf(path), "there is no standard input to read");
            return std::nullopt;
        }
        // Set before the first read, so even a read that fails part of the way uses up the one
        // chance.
        standardInputRead_ = true;
        std::vector<std::uint8_t> bytes;
        char chunk[16384];
        while (*console_.in) {
            console_.in->read(chunk, sizeof chunk);
            // The last chunk is usually short: read() then sets the end and fail bits, which ends
            // the loop, but gcount() still tells how many bytes arrived and they must be kept.
            const auto n = static_cast<std::size_t>(console_.in->gcount());
            // Tested before the chunk is added, so the buffer never grows past `limit`; input of
            // exactly `limit` bytes is accepted.
            if (bytes.size() + n > limit) {
                fail(ExitCode::badInput, nameOf(path), tooLarge);
                return std::nullopt;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        // Reaching the end sets eof and fail but not bad, so only a real read error gets here.
        if (console_.in->bad()) {
            fail(ExitCode::badInput, nameOf(path), "cannot be read");
            return std::nullopt;
        }
        return bytes;
    }
    spritefile::InputFile input = spritefile::readInputFile(path, limit);
    // Asked before ok() so that an oversized file gets the caller's own wording.
    if (input.tooLarge) {
        fail(ExitCode::badInput, path, tooLarge);
        return std::nullopt;
    }
    if (!input.ok()) {
        fail(ExitCode::badInput, path, spritefile::cannotBeRead(input));
        return std::nullopt;
    }
    return std::move(input.bytes);
}

std::optional<spritefile::SpriteFileRead> Command::spriteFile(const std::string& path) {
    auto bytes = inputBytes(path, spritefile::maxSpriteFileSize, "larger than any sprite file (at most 65542 bytes)");
    if (!bytes) {
        return std::nullopt;
    }
    // Comes before the sprite check to give a PNG a message that points to frompng. A PNG over the
    // sprite size limit has already been refused for its size.
    if (pngread::hasPngSignature(*bytes)) {
        fail(ExitCode::badInput, nameOf(path), "a PNG file, not a sprite file (frompng makes one of it)");
        return std::nullopt;
    }
    spritefile::SpriteFileRead file = spritefile::checkSpriteFile(std::move(*bytes));
    if (!file.ok()) {
        fail(ExitCode::badInput, nameOf(path), file.error);
        return std::nullopt;
    }
    return file;
}

std::optional<InputRecords> Command::records(const std::string& path, const pngread::Palette& palette) {
    // The kind of file is not known until its bytes are in, so the larger PNG limit applies here
    // and the sprite limit is tested again below, once a PNG is ruled out.
    auto bytes = inputBytes(path, pngread::maxPngFileSize, "far too large for a sprite file or a PNG");
    if (!bytes) {
        return std::nullopt;
    }
    InputRecords input;
    if (pngread::hasPngSignature(*bytes)) {
        pngread::PngSpriteRead png = pngread::pngSprite(*bytes, palette);
        if (!png.ok()) {
            fail(ExitCode::badInput, nameOf(path), png.error);
            return std::nullopt;
        }
        if (!png.warning.empty()) {
            note("warning", nameOf(path), png.warning);
        }
        // `info` stays empty for a PNG, which is how a caller can tell the two kinds apart.
        input.records.push_back(std::move(png.sprite));
        return input;
    }
    if (bytes->size() > spritefile::maxSpriteFileSize) {
        fail(ExitCode::badInput, nameOf(path), "larger than any sprite file (at most 65542 bytes)");
        return std::nullopt;
    }
    // `bytes` is moved from here on; the pixels below are taken from file.bytes.
    const spritefile::SpriteFileRead file = spritefile::checkSpriteFile(std::move(*bytes));
    if (!file.ok()) {
        fail(ExitCode::badInput, nameOf(path), file.error);
        return std::nullopt;
    }
    input.records = spritefile::allRecordPixels(file.bytes, file.info);
    input.info = file.info;
    input.cutShort = !file.info.whole;
    return input;
}

// False means a failure already reported. Without --palette it returns true and leaves `levels` as
// the caller set it.
bool Command::paletteOption(const Words& w, std::optional<Levels>& levels) {
    const auto* value = w.value("--palette");
    if (value == nullptr) {
        return true;
    }
    const std::string& path = **value;
    const auto bytes = inputBytes(path, maxPaletteFileSize, "far too large for a palette file of 16 lines");
    if (!bytes) {
        return false;
    }
    const PaletteText text =
        parsePalette(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!text.ok()) {
        fail(ExitCode::badInput, nameOf(path), text.error);
        return false;
    }
    levels = text.levels;
    return true;
}

bool Command::toStandardOutput(const std::string& path) const {
    if (path == standardStream) {
        return true;
    }
    // A name of the very file standard output is (/dev/stdout through a
    // pipe, or a file the shell opened for it): write there, as the user
    // asked, rather than replace it under the stream.
    struct stat named {};
    struct stat standard {};
    // Device and inode together identify a file, whatever name led to it. A path that does not
    // exist yet fails stat() and so counts as an ordinary file; a negative descriptor skips the
    // comparison.
    return console_.outDescriptor >= 0 && ::stat(path.c_str(), &named) == 0 &&
           ::fstat(console_.outDescriptor, &standard) == 0 && named.st_dev == standard.st_dev &&
           named.st_ino == standard.st_ino;
}

ExitCode Command::writeOutput(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (toStandardOutput(path)) {
        out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, since a full disk or closed pipe may show only when the buffer
        // is written out.
        out_.flush();
        if (!out_) {
            return fail(ExitCode::outputFailed, "", "standard output could not be written");
        }
        return ExitCode::success;
    }
    const spritefile::WriteResult result = spritefile::writeFileSafely(fs_, path, bytes);
    if (result.ok()) {
        // In place, and so written; a failed sync of its directory is
        // worth a warning, not a failure.
        if (const std::string warning = spritefile::directorySyncWarning(result); !warning.empty()) {
            note("warning", path, warning);
        }
        return ExitCode::success;
    }
    // One sentence: the file and the reason ("cannot write a.png: the disk is full").
    return fail(ExitCode::outputFailed, "",
                "cannot write " + (path.empty() ? std::string("the output") : path) + ": " +
                    spritefile::writeFailureReason(result));
}

ExitCode Command::writeSprite(const std::string& path, std::span<const std::uint8_t> data) {
    return writeOutput(path, spritefile::encodeSpriteFile(data));
}

// The length word has 16 bits: 65535 data bytes pass, 65536 would not fit.
bool Command::withinOneLoad(std::span<const std::uint8_t> data) {
    if (data.size() <= spritefile::maxSpriteDataLength) {
        return true;
    }
    fail(ExitCode::badInput, "",
         "the records come to " + std::to_string(data.size()) +
             " data bytes, more than the 65535 that one BLOAD loads (a sprite file's length word)");
    return false;
}

// Keeps the text of a listing out of the file's bytes when both would go to the same stream.
std::ostream& Command::listing(const std::string& outPath) { return toStandardOutput(outPath) ? err_ : out_; }

}  // namespace morv::spritetool
