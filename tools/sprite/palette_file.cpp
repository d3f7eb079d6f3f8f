/*
 * Reads a palette text line by line into 16 colours and converts them for PNG work and for PALETTE
 * statements. Parsing stops at the first fault and reports its line, counting comments and blank
 * lines too. Levels are stored as they are read, so after an error the array may be partly filled
 * and ok() must be checked first.
 */
#include "palette_file.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/display_colours.h"

namespace morv::spritetool {

namespace {

constexpr std::size_t colours = 16;

std::string_view withoutComment(std::string_view line) {
    const auto hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// The carriage return counts as blank, so lines ending in CR LF read the same as lines ending in
// LF.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && blank(line[k])) {
            ++k;
        }
        const std::size_t start = k;
        while (k < line.size() && !blank(line[k])) {
            ++k;
        }
        if (k > start) {
            out.push_back(line.substr(start, k - start));
        }
    }
    return out;
}

// A whole number from 0 to 63, or nothing.
std::optional<std::uint8_t> level(std::string_view field) {
    // The whole field must be digits: '12x' stops before its end, '-1' parses but falls below 0,
    // and a number too large for int sets ec.
    int value = 0;
    const char* last = field.data() + field.size();
    const auto [end, ec] = std::from_chars(field.data(), last, value);
    if (ec != std::errc() || end != last || value < 0 || value > 63) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

PaletteText parsePalette(std::string_view text) {
    PaletteText result;
    std::size_t found = 0;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = text.substr(start, end - start);
        // Without a final newline this goes past the end of the text and stops the loop; with one,
        // no extra empty line is counted.
        start = end + 1;
        ++lineNumber;
        const auto words = fields(withoutComment(line));
        if (words.empty()) {
            continue;
        }
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        // Testing this before the colour is stored keeps the index below 16. Comments and blank
        // lines may still follow the 16th colour.
        if (found == colours) {
            result.error = at + "a 17th colour; a palette has 16";
            return result;
        }
        if (words.size() != 3) {
            result.error = at + "a colour is three levels, R G B, each 0 to 63; this line has " +
                           std::to_string(words.size()) + (words.size() == 1 ? " word" : " words");
            return result;
        }
        platform::Rgb6& c = result.levels[found];
        for (const auto& [field, component] :
             {std::pair{words[0], &c.red}, std::pair{words[1], &c.green}, std::pair{words[2], &c.blue}}) {
            const auto value = level(field);
            if (!value) {
                result.error = at + "'" + std::string(field) + "' is not a level from 0 to 63";
                return result;
            }
            *component = *value;
        }
        ++found;
    }
    if (found < colours) {
        result.error = "line " + std::to_string(std::max<std::size_t>(lineNumber, 1)) + ": the palette ends after " +
                       std::to_string(found) + (found == 1 ? " colour" : " colours") + "; it needs 16";
    }
    return result;
}

pngread::Palette widened(const Levels& levels) {
    pngread::Palette palette{};
    for (std::size_t a = 0; a < colours; ++a) {
        palette[a] = {platform::widenComponent(levels[a].red), platform::widenComponent(levels[a].green),
                      platform::widenComponent(levels[a].blue)};
    }
    return palette;
}

// Red 42, green 21, blue 0 gives 256 * 21 + 42 = 5418; the largest value, with all three at 63, is
// 4144959.
long paletteValue(platform::Rgb6 c) { return 65536L * c.blue + 256L * c.green + c.red; }

}  // namespace morv::spritetool
