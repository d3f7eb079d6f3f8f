// The text layer: characters drawn into the pixels of the active page at its
// text cursor, line ends, scrolling of the text area and print zones.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/screen.h"
#include "platform/font.h"

namespace morv::devices {
namespace {

constexpr int zoneWidth = 14;

// Each glyph row byte spread out to its 8 pixels: 0xFF where the glyph is
// lit, 0 elsewhere, leftmost pixel first. A cell row is then one mask.
using CellRow = std::array<std::uint8_t, 8>;

constexpr std::array<CellRow, 256> makeSpreadBits() {
    std::array<CellRow, 256> table{};
    for (std::size_t bits = 0; bits < 256; ++bits) {
        for (std::size_t x = 0; x < 8; ++x) {
            table[bits][x] = (bits & (0x80u >> x)) != 0 ? 0xFF : 0x00;
        }
    }
    return table;
}

constexpr std::array<CellRow, 256> spreadBits = makeSpreadBits();

}  // namespace

void Screen::printText(std::string_view text, PrintEnd end) {
    requireGraphicsMode();
    const int columns = geometry_.textColumns;
    const int c = cursor().column - 1;
    // A text that does not fit in the rest of the line starts on the next one,
    // unless it already stands at the start of a line (then it wraps instead).
    if (c > 0 && text.size() > static_cast<std::size_t>(columns - c)) {
        lineEnd();
    }
    for (const char ch : text) {
        putCharacter(static_cast<std::uint8_t>(ch));
    }
    switch (end) {
    case PrintEnd::noEnd: break;
    case PrintEnd::lineEnd: lineEnd(); break;
    case PrintEnd::nextZone: {
        const int now = cursor().column - 1;
        const int blanks = zoneWidth - now % zoneWidth;
        if (blanks + zoneWidth > columns - now) {
            lineEnd();
        } else {
            for (int i = 0; i < blanks; ++i) {
                putCharacter(' ');
            }
        }
        break;
    }
    }
}

void Screen::printNumber(std::int16_t value, PrintEnd end) {
    // Sign place, digits of the magnitude, one trailing blank.
    char digits[8] = {};
    const int magnitude = std::abs(static_cast<int>(value));
    const auto result = std::to_chars(std::begin(digits), std::end(digits), magnitude);
    std::string text;
    text.reserve(8);
    text += value < 0 ? '-' : ' ';
    text.append(digits, result.ptr);
    text += ' ';
    printText(text, end);
}

void Screen::putCharacter(std::uint8_t code) {
    if (cursor().column > geometry_.textColumns) {
        lineEnd();
    }
    const TextCursor at = cursor();
    const int cellHeight = geometry_.cellHeight;
    const std::span<const std::uint8_t> glyph = platform::fontForHeight(cellHeight).glyph(code);
    const auto width = static_cast<std::size_t>(geometry_.width);
    std::uint8_t* row = activePixels() + static_cast<std::size_t>((at.row - 1) * cellHeight) * width +
                        static_cast<std::size_t>((at.column - 1) * 8);
    // Glyph pixels take the ink, the rest of the cell attribute 0. A text
    // printed again as it stands (a readout) changes no row of its cells.
    const std::uint64_t ink = 0x0101010101010101ULL * static_cast<std::uint8_t>(textColour_);
    int firstChanged = -1;
    int lastChanged = -1;
    for (int y = 0; y < cellHeight; ++y, row += width) {
        std::uint64_t pixels = 0;
        std::memcpy(&pixels, spreadBits[glyph[static_cast<std::size_t>(y)]].data(), sizeof pixels);
        pixels &= ink;
        std::uint64_t was = 0;
        std::memcpy(&was, row, sizeof was);
        if (was != pixels) {
            std::memcpy(row, &pixels, sizeof pixels);
            firstChanged = firstChanged < 0 ? y : firstChanged;
            lastChanged = y;
        }
    }
    if (firstChanged >= 0) {
        const int left = (at.column - 1) * 8;
        const int top = (at.row - 1) * cellHeight;
        changesOnActivePage().add(left, top + firstChanged, left + 7, top + lastChanged);
    }
    cursor().column = at.column + 1;
}

void Screen::lineEnd() {
    TextCursor& at = cursor();
    const int lastTextRow = geometry_.textRows - 1;
    if (at.row >= lastTextRow) {
        scrollTextArea();
        at.row = lastTextRow;
    } else {
        ++at.row;
    }
    at.column = 1;
}

void Screen::scrollTextArea() {
    // Rows 1 to R-1 move up by one text row; row R below the area stays.
    const auto width = static_cast<std::size_t>(geometry_.width);
    const auto textRowBytes = static_cast<std::size_t>(geometry_.cellHeight) * width;
    const auto areaBytes = static_cast<std::size_t>(geometry_.textRows - 1) * textRowBytes;
    std::uint8_t* area = activePixels();
    std::memmove(area, area + textRowBytes, areaBytes - textRowBytes);
    std::fill(area + areaBytes - textRowBytes, area + areaBytes, std::uint8_t{0});
    touched(activePage_, 0, 0, geometry_.width - 1, (geometry_.textRows - 1) * geometry_.cellHeight - 1);
}

}  // namespace morv::devices
