#include "sprite_tool.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "png_codec.h"
#include "pngread/png_reader.h"
#include "source_text.h"
#include "sprite_picture.h"
#include "spritefile/safe_write.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"
#include "spritefile/sprite_reader.h"

#ifndef MORV_VERSION
#define MORV_VERSION "unknown"
#endif

namespace morv::spritetool {

namespace {

using spritefile::SpriteFileInfo;
using spritefile::SpriteFileRead;

constexpr const char* program = "morvantilux-sprite";
constexpr int maxScale = 64;
// The largest --size: what desktop thumbnailers ask for is 128 to 1024.
constexpr int maxThumbnailSize = 4096;
// Keeps every command within 64 MB whatever its input: a picture of at most
// 32 M pixels (the editor's largest sprite at scale 64 is 18 M). PNG files are
// bounded by the shared reader (pngread::maxPngFileSize).
constexpr std::size_t maxPicturePixels = std::size_t{1} << 25;

constexpr const char* usageText =
    "Usage: morvantilux-sprite COMMAND ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  info FILE                       show the header, the image's size, whether the\n"
    "                                  record is whole or cut short, and the padding\n"
    "  topng FILE OUT.png [--scale N | --size S]\n"
    "                                  draw the sprite in the default 16 colours as an\n"
    "                                  indexed PNG, each pixel N by N (1 to 64), or at\n"
    "                                  the largest whole scale whose longer side is at\n"
    "                                  most S pixels (1 to 4096; at least scale 1)\n"
    "  frompng IN.png OUT              write the sprite file the editor saves for the\n"
    "                                  picture's pixels (at most 90 by 49)\n"
    "  tosource FILE [--c | --data]    print the data as a C array of bytes (--c, the\n"
    "                                  default) or as DATA lines of 16-bit words\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 done, 1 bad input, 2 bad usage, 3 output not written.\n";
static_assert(spritefile::maxSpriteWidth == 90 && spritefile::maxSpriteHeight == 49, "the usage text names the limit");

// One command's view of its words: positional arguments and options.
struct Words {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::optional<std::string>>> options;
};

class Command {
public:
    Command(spritefile::FileSystem& fs, std::ostream& out, std::ostream& err) : fs_(fs), out_(out), err_(err) {}

    ExitCode fail(ExitCode code, const std::string& subject, const std::string& message) {
        err_ << program << ": " << (subject.empty() ? "" : subject + ": ") << message << '\n';
        return code;
    }
    ExitCode usage(const std::string& message) {
        err_ << program << ": " << message << " (see morvantilux-sprite --help)\n";
        return ExitCode::badUsage;
    }
    // An input refused: its name and why, or, for an empty name, that none
    // was given (a reader's words about "" would name nothing).
    ExitCode badInput(const std::string& path, const std::string& why) {
        if (path.empty()) {
            return fail(ExitCode::badInput, "", "cannot read the input: no file name was given");
        }
        return fail(ExitCode::badInput, path, why);
    }
    void note(const std::string& kind, const std::string& subject, const std::string& message) {
        err_ << program << ": " << kind << ": " << subject << ": " << message << '\n';
    }

    // Writes a sprite file as the editor's save does, or any other output
    // safely; either tells why it failed.
    ExitCode writeSprite(const std::string& path, std::span<const std::uint8_t> data) {
        return written(path, spritefile::writeSpriteFile(fs_, path, data));
    }
    ExitCode writeOutput(const std::string& path, std::span<const std::uint8_t> bytes) {
        return written(path, spritefile::writeFileSafely(fs_, path, bytes));
    }

    ExitCode info(const Words& w);
    ExitCode topng(const Words& w);
    ExitCode frompng(const Words& w);
    ExitCode tosource(const Words& w);

private:
    template <typename Result>
    ExitCode written(const std::string& path, const Result& result) {
        if (result.ok()) {
            return ExitCode::success;
        }
        // One sentence: the file and the reason ("cannot write a.png: the disk is full").
        const std::string subject = path.empty() ? "the output" : path;
        return fail(ExitCode::outputFailed, "",
                    "cannot write " + subject + ": " + spritefile::writeFailureReason(result));
    }

    spritefile::FileSystem& fs_;
    std::ostream& out_;
    std::ostream& err_;
};

std::string hexWord(unsigned value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text.push_back(digits[(value >> shift) & 0xF]);
    }
    return text;
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

ExitCode Command::info(const Words& w) {
    if (w.positional.size() != 1 || !w.options.empty()) {
        return usage("info takes one FILE and no options");
    }
    const std::string& path = w.positional[0];
    const SpriteFileRead file = spritefile::readSpriteFile(path);
    if (!file.ok()) {
        return badInput(path, file.error);
    }
    const SpriteFileInfo& i = file.info;
    out_ << path << '\n';
    out_ << "  marker       0x"
         << "FD" << '\n';
    out_ << "  segment      " << hexWord(i.segment) << '\n';
    out_ << "  offset       " << hexWord(i.offset) << '\n';
    out_ << "  length       " << plural(i.length, "data byte", "data bytes") << " (the file has " << file.bytes.size()
         << " bytes)\n";
    out_ << "  image        " << i.width << " by " << i.height << " pixels\n";
    if (i.whole) {
        out_ << "  record       " << i.recordSize << " bytes, whole\n";
        out_ << "  padding      ";
        if (i.paddingBytes == 0) {
            out_ << "none\n";
        } else if (i.nonZeroPaddingBytes == 0) {
            out_ << plural(i.paddingBytes, "zero byte", "zero bytes") << " after the record\n";
        } else {
            out_ << plural(i.paddingBytes, "byte", "bytes") << " after the record, " << i.nonZeroPaddingBytes
                 << " of them not zero\n";
        }
    } else {
        const int missingRows = i.height - i.presentRows;
        out_ << "  record       " << i.recordSize << " bytes, cut short: the last "
             << plural(i.missingBytes, "byte is", "bytes are") << " missing, and with "
             << (i.missingBytes == 1 ? "it" : "them") << " the bottom "
             << plural(static_cast<std::size_t>(missingRows), "row", "rows") << " of " << i.height << '\n';
        out_ << "  padding      none\n";
    }
    out_ << "  array        " << plural(i.arrayWords, "16-bit word", "16-bit words") << " to load the data\n";
    return ExitCode::success;
}

// A whole number from `low` to `high`, or nothing.
std::optional<int> wholeNumber(const std::string& text, int low, int high) {
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

ExitCode Command::topng(const Words& w) {
    if (w.positional.size() != 2) {
        return usage("topng takes FILE and OUT.png");
    }
    int scale = 1;
    std::optional<int> size;  // the longest side the picture may have
    bool scaleGiven = false;
    for (const auto& [name, value] : w.options) {
        if (name != "--scale" && name != "--size") {
            return usage("topng does not know the option " + name);
        }
        if (!value) {
            return usage(name + " needs a number");
        }
        if (name == "--scale") {
            const auto n = wholeNumber(*value, 1, maxScale);
            if (!n) {
                return usage("--scale takes a whole number from 1 to 64, not '" + *value + "'");
            }
            scale = *n;
            scaleGiven = true;
        } else {
            size = wholeNumber(*value, 1, maxThumbnailSize);
            if (!size) {
                return usage("--size takes a whole number from 1 to 4096, not '" + *value + "'");
            }
        }
    }
    if (scaleGiven && size) {
        return usage("topng takes one of --scale and --size");
    }
    const std::string& path = w.positional[0];
    const std::string& outPath = w.positional[1];
    const SpriteFileRead file = spritefile::readSpriteFile(path);
    if (!file.ok()) {
        return badInput(path, file.error);
    }
    const SpriteFileInfo& i = file.info;
    if (size) {
        // The largest whole scale that keeps the longer side within the
        // size a thumbnail may have, but never below 1.
        scale = std::max(1, *size / std::max(i.width, i.height));
    }
    const std::size_t pixels = static_cast<std::size_t>(i.width) * static_cast<std::size_t>(i.height) *
                               static_cast<std::size_t>(scale) * static_cast<std::size_t>(scale);
    if (pixels > maxPicturePixels) {
        return fail(ExitCode::badInput, path,
                    std::to_string(i.width) + " by " + std::to_string(i.height) +
                        " pixels is too large a picture at scale " + std::to_string(scale));
    }
    const spritefile::SpritePixels sprite = spritefile::spritePixels(file.bytes, i);
    const PngEncoding png = encodeIndexedPng(spriteImage(sprite, scale));
    if (!png.error.empty()) {
        return fail(ExitCode::outputFailed, outPath, "PNG could not be made: " + png.error);
    }
    if (const ExitCode code = writeOutput(outPath, png.bytes); code != ExitCode::success) {
        return code;
    }
    if (sprite.missingRows > 0) {
        note("note", path,
             "cut short by an older editor; its bottom " +
                 plural(static_cast<std::size_t>(sprite.missingRows), "row is", "rows are") +
                 " missing and drawn transparent");
    }
    return ExitCode::success;
}

ExitCode Command::frompng(const Words& w) {
    if (w.positional.size() != 2 || !w.options.empty()) {
        return usage("frompng takes IN.png and OUT and no options");
    }
    const std::string& path = w.positional[0];
    const std::string& outPath = w.positional[1];
    const pngread::PngSpriteRead picture = pngread::readPngSprite(path);
    if (!picture.ok()) {
        return badInput(path, picture.error);
    }
    const spritefile::SpritePixels& s = picture.sprite;
    const auto data = spritefile::savedData(s.width, s.height, [&](int i, int j) { return s.at(i, j); });
    if (const ExitCode code = writeSprite(outPath, data); code != ExitCode::success) {
        return code;
    }
    if (!picture.warning.empty()) {
        note("warning", path, picture.warning);
    }
    return ExitCode::success;
}

ExitCode Command::tosource(const Words& w) {
    if (w.positional.size() != 1) {
        return usage("tosource takes one FILE");
    }
    bool dataLines = false;
    if (w.options.size() > 1) {
        return usage("tosource takes one of --c and --data");
    }
    for (const auto& [name, value] : w.options) {
        if ((name != "--c" && name != "--data") || value) {
            return usage("tosource does not know the option " + name + (value ? "=" + *value : ""));
        }
        dataLines = name == "--data";
    }
    const std::string& path = w.positional[0];
    const SpriteFileRead file = spritefile::readSpriteFile(path);
    if (!file.ok()) {
        return badInput(path, file.error);
    }
    const auto data = spritefile::spriteFileData(file.bytes);
    out_ << (dataLines ? dataLinesSource(path, data, file.info) : cArraySource(path, data, file.info));
    return ExitCode::success;
}

// Options are the words that begin with "--"; "--scale N" and "--scale=N"
// both give a value. A lone "-" or other words are positional.
std::optional<Words> splitWords(std::span<const std::string> args, std::string& error) {
    Words w;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            const auto eq = a.find('=');
            if (eq != std::string::npos) {
                w.options.emplace_back(a.substr(0, eq), a.substr(eq + 1));
            } else if (a == "--scale" || a == "--size") {
                if (k + 1 >= args.size()) {
                    error = a + " needs a number";
                    return std::nullopt;
                }
                w.options.emplace_back(a, args[++k]);
            } else {
                w.options.emplace_back(a, std::nullopt);
            }
        } else if (a == "--") {
            w.positional.insert(w.positional.end(), args.begin() + static_cast<std::ptrdiff_t>(k) + 1, args.end());
            break;
        } else {
            w.positional.push_back(a);
        }
    }
    return w;
}

}  // namespace

ExitCode runSpriteTool(std::span<const std::string> args, spritefile::FileSystem& fs, std::ostream& out,
                       std::ostream& err) {
    Command command(fs, out, err);
    if (args.empty()) {
        return command.usage("no command given");
    }
    const std::string& verb = args[0];
    if (verb == "--help" || verb == "-h") {
        out << usageText;
        return ExitCode::success;
    }
    if (verb == "--version") {
        out << program << ' ' << MORV_VERSION << '\n';
        return ExitCode::success;
    }
    std::string error;
    const auto words = splitWords(args.subspan(1), error);
    if (!words) {
        return command.usage(error);
    }
    for (const auto& option : words->options) {
        if (option.first == "--help") {
            out << usageText;
            return ExitCode::success;
        }
    }
    if (verb == "info") {
        return command.info(*words);
    }
    if (verb == "topng") {
        return command.topng(*words);
    }
    if (verb == "frompng") {
        return command.frompng(*words);
    }
    if (verb == "tosource") {
        return command.tosource(*words);
    }
    return command.usage("unknown command '" + verb + "'");
}

}  // namespace morv::spritetool
