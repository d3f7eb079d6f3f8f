/*
 * Turns the data bytes of a sprite file into program text, either a C array or DATA statements.
 * The two complete forms start with a comment line built the same way: the path is cut to its last
 * component, control characters are replaced, and a description made from the decoded info
 * follows. The bytes are then written in lines of fixed length. No state is kept between calls,
 * and data and info are not compared, so the caller must pass two that belong to the same file.
 */
#include "source_text.h"

#include <cstdio>

#include "spritefile/sprite_pixels.h"

namespace morv::spritetool {

std::string lastComponent(std::string_view path) {
    // A path without a slash is taken whole; one that ends in a slash gives an empty string, which
    // cIdentifier allows for.
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A name's last component holds no '/', so it cannot close a C comment, but
// it may hold a line break that would end a comment line.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and so
        // below 0x20, and each byte of a UTF-8 letter would turn into '?'.
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    }
    return out;
}

namespace {

std::string hexByte(std::uint8_t b) {
    // Four characters and the terminating null: the largest byte gives "0xFF".
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

}  // namespace

std::string cIdentifier(std::string_view fileName) {
    std::string name = lastComponent(fileName);
    for (char& c : name) {
        // Plain ASCII ranges do not depend on the locale; each byte of a multi-byte letter becomes
        // its own '_'.
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            c = '_';
        }
    }
    // An identifier cannot be empty or begin with a digit: "3-d.spr" becomes "3_d_spr" above and
    // "sprite_3_d_spr" here.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        name.insert(0, "sprite_");
    }
    return name;
}

std::string describeData(const spritefile::SpriteFileInfo& info) {
    const auto bytes = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); };
    if (info.records.size() > 1) {
        std::string text = std::to_string(info.records.size()) + " records";
        // One size can be named only when the records share it; otherwise just their number is
        // given.
        if (info.sameSizes()) {
            text += " of " + std::to_string(info.width) + " by " + std::to_string(info.height) + " pixels";
        }
        text += ", " + std::to_string(info.length) + " data bytes";
        if (info.paddingBytes > 0) {
            text += " (then " + bytes(info.paddingBytes) + " of padding)";
        }
        return text;
    }
    std::string text = std::to_string(info.width) + " by " + std::to_string(info.height) + " pixels, " +
                       std::to_string(info.length) + " data bytes";
    if (info.whole) {
        text += " (image record " + std::to_string(info.recordSize) + " bytes";
        if (info.paddingBytes > 0) {
            text += ", then " + bytes(info.paddingBytes) + " of padding";
        }
        text += ")";
    } else {
        const spritefile::MissingPart missing = spritefile::missingPart(info.width, info.missingPixels);
        text += " (cut short by an older editor: " + std::to_string(info.missingBytes) + " of the record's " +
                std::to_string(info.recordSize) + (info.missingBytes == 1 ? " bytes is" : " bytes are") +
                " missing, and with " + (info.missingBytes == 1 ? "it " : "them ") + missing.words + ")";
    }
    return text;
}

std::string cArraySource(std::string_view fileName, std::span<const std::uint8_t> data,
                         const spritefile::SpriteFileInfo& info) {
    std::string out = "/* " + printable(lastComponent(fileName)) + ": " + describeData(info) + " */\n";
    out += "static const unsigned char " + cIdentifier(fileName) + "[" + std::to_string(data.size()) + "] = {\n";
    constexpr std::size_t perLine = 12;
    for (std::size_t k = 0; k < data.size(); ++k) {
        out += k % perLine == 0 ? "    " : " ";
        out += hexByte(data[k]);
        out += ",";
        // The last byte ends its line even when the line is not full. With 13 bytes, k = 11 ends
        // the first line and k = 12 both starts and ends the second; with 12 bytes, both
        // conditions hold at k = 11 but add a single line break.
        if (k % perLine == perLine - 1 || k + 1 == data.size()) {
            out += "\n";
        }
    }
    out += "};\n";
    return out;
}

std::string dataLinesSource(std::string_view fileName, std::span<const std::uint8_t> data,
                            const spritefile::SpriteFileInfo& info) {
    const std::size_t words = (data.size() + 1) / 2;
    std::string out = "REM " + printable(lastComponent(fileName)) + ": " + describeData(info) + "\n";
    // words is unsigned, so with no data words - 1 would wrap to a huge index. Five bytes make 3
    // words, with indices 0 to 2.
    out += "REM " + std::to_string(words) + " words: an integer array with indices 0 to " +
           std::to_string(words == 0 ? 0 : words - 1) + " holds them\n";
    out += dataStatements(data);
    return out;
}

std::string dataStatements(std::span<const std::uint8_t> data) {
    const std::size_t words = (data.size() + 1) / 2;
    std::string out;
    constexpr std::size_t perLine = 10;
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint8_t low = data[2 * w];
        // For an odd size the last word has no second byte: with 3 bytes, w = 1 would read
        // data[3], past the end.
        const std::uint8_t high = 2 * w + 1 < data.size() ? data[2 * w + 1] : 0;
        // The low byte comes first. Bytes 0x00 0x80 make 0x8000, which is written as -32768, since
        // the words of an integer array are signed.
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
        out += w % perLine == 0 ? "DATA " : ", ";
        out += std::to_string(value);
        if (w % perLine == perLine - 1 || w + 1 == words) {
            out += "\n";
        }
    }
    return out;
}

}  // namespace morv::spritetool
