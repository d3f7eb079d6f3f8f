// Lines, boxes and pixels on the active page. Everything is clipped to the
// page; coordinates off it are never an error.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devices/screen.h"

namespace morv::devices {

void Screen::setPixelUnchecked(int x, int y, std::uint8_t attribute) {
    activePixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry_.width) +
                   static_cast<std::size_t>(x)] = attribute;
}

// Horizontal and vertical runs are the grid's whole cost: rows are plain
// memory fills, columns are gathered by the page and laid down row by row.
void Screen::horizontalSpan(int y, int x1, int x2, std::uint8_t attribute) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y < 0 || y >= geometry_.height || x2 < 0 || x1 >= geometry_.width) {
        return;
    }
    x1 = std::max(x1, 0);
    x2 = std::min(x2, geometry_.width - 1);
    std::uint8_t* row = activePixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry_.width);
    std::fill(row + x1, row + x2 + 1, attribute);
}

void Screen::verticalSpan(int x, int y1, int y2, std::uint8_t attribute) {
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    if (x < 0 || x >= geometry_.width || y2 < 0 || y1 >= geometry_.height) {
        return;
    }
    // Columns come in crowds (the grid): the page lays them down together.
    pages_[static_cast<std::size_t>(activePage_)].deferColumn(x, std::max(y1, 0), std::min(y2, geometry_.height - 1),
                                                              attribute);
}

void Screen::slantedLine(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
    // Bresenham over the whole line, plotting what falls on the page. The
    // wide type keeps the differences of far-apart 16-bit points exact.
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t dy = -std::llabs(std::int64_t{y2} - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    std::int64_t error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        if (x >= 0 && x < geometry_.width && y >= 0 && y < geometry_.height) {
            setPixelUnchecked(x, y, attribute);
        }
        if (x == x2 && y == y2) {
            break;
        }
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void Screen::drawLine(int x1, int y1, int x2, int y2, int attribute) {
    requireGraphicsMode();
    const std::uint8_t a = pixelAttribute(attribute);
    if (y1 == y2) {
        horizontalSpan(y1, x1, x2, a);
    } else if (x1 == x2) {
        verticalSpan(x1, y1, y2, a);
    } else {
        slantedLine(x1, y1, x2, y2, a);
    }
    touched(activePage_, x1, y1, x2, y2);
}

void Screen::drawBox(int x1, int y1, int x2, int y2, int attribute) {
    requireGraphicsMode();
    const std::uint8_t a = pixelAttribute(attribute);
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // Each edge is clipped on its own: one wholly off the page is missing.
    horizontalSpan(bottom, left, right, a);
    horizontalSpan(top, left, right, a);
    verticalSpan(right, top, bottom, a);
    verticalSpan(left, top, bottom, a);
    touched(activePage_, x1, y1, x2, y2);
}

namespace {

// `count` pixels from `at` take the attribute. The boxes of cells are a few
// pixels wide, where a call of memset costs more than the pixels: two
// stores that overlap cover up to twice their width.
void fillPixels(std::uint8_t* at, std::size_t count, std::uint8_t attribute) {
    const auto store = [at, count](auto pattern) {
        std::memcpy(at, &pattern, sizeof pattern);
        std::memcpy(at + count - sizeof pattern, &pattern, sizeof pattern);
    };
    if (count > 16) {
        std::memset(at, attribute, count);
    } else if (count >= 8) {
        store(static_cast<std::uint64_t>(0x0101010101010101u * attribute));
    } else if (count >= 4) {
        store(static_cast<std::uint32_t>(0x01010101u * attribute));
    } else if (count >= 2) {
        store(static_cast<std::uint16_t>(0x0101u * attribute));
    } else if (count == 1) {
        *at = attribute;
    }
}

}  // namespace

void Screen::fillBox(int x1, int y1, int x2, int y2, int attribute) {
    const FilledBox box{x1, y1, x2, y2, attribute};
    fillBoxes(std::span(&box, 1));
}

void Screen::fillBoxes(std::span<const FilledBox> boxes) {
    requireGraphicsMode();
    if (boxes.empty()) {
        return;
    }
    const auto stride = static_cast<std::size_t>(geometry_.width);
    // The page is looked up once for all the boxes, not once a row.
    std::uint8_t* const pixels = activePixels();
    int spanLeft = boxes.front().x1;
    int spanTop = boxes.front().y1;
    int spanRight = spanLeft;
    int spanBottom = spanTop;
    for (const FilledBox& box : boxes) {
        const std::uint8_t a = pixelAttribute(box.attribute);
        const auto [boxLeft, boxRight] = std::minmax(box.x1, box.x2);
        const auto [boxTop, boxBottom] = std::minmax(box.y1, box.y2);
        spanLeft = std::min(spanLeft, boxLeft);
        spanRight = std::max(spanRight, boxRight);
        spanTop = std::min(spanTop, boxTop);
        spanBottom = std::max(spanBottom, boxBottom);
        const int top = std::max(boxTop, 0);
        const int bottom = std::min(boxBottom, geometry_.height - 1);
        const int left = std::max(boxLeft, 0);
        const int right = std::min(boxRight, geometry_.width - 1);
        if (top <= bottom && left <= right) {
            const auto count = static_cast<std::size_t>(right - left + 1);
            std::uint8_t* row = pixels + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
            for (int y = top; y <= bottom; ++y, row += stride) {
                fillPixels(row, count, a);
            }
        }
    }
    touched(activePage_, spanLeft, spanTop, spanRight, spanBottom);
}

void Screen::fillRows(int x, int y1, int y2, std::span<const std::uint8_t> attributes) {
    requireGraphicsMode();
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const auto count = static_cast<int>(attributes.size());
    const int left = std::max(x, 0);
    const int right = std::min(x + count, geometry_.width);  // excluded
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, geometry_.height - 1);
    if (count == 0 || left >= right || top > bottom) {
        return;
    }
    const auto stride = static_cast<std::size_t>(geometry_.width);
    const auto length = static_cast<std::size_t>(right - left);
    std::uint8_t* const first = activePixels() + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
    const auto mask = static_cast<std::uint8_t>(geometry_.highestAttribute);
    const std::uint8_t* from = attributes.data() + (left - x);
    for (std::size_t i = 0; i < length; ++i) {
        first[i] = static_cast<std::uint8_t>(from[i] & mask);
    }
    std::uint8_t* row = first;
    for (int y = top + 1; y <= bottom; ++y) {
        row += stride;
        std::memcpy(row, first, length);
    }
    touched(activePage_, left, top, right - 1, bottom);
}

void Screen::plotPixel(int x, int y, int attribute) {
    requireGraphicsMode();
    if (x < 0 || x >= geometry_.width || y < 0 || y >= geometry_.height) {
        return;
    }
    setPixelUnchecked(x, y, pixelAttribute(attribute));
    touched(activePage_, x, y, x, y);
}

}  // namespace morv::devices
