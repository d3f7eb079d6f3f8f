// Lines, boxes and pixels on the active page. Everything is clipped to the
// page; coordinates off it are never an error. Each records only the pixels
// it changed: what it draws over in the same attribute is left as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devices/row_extents.h"
#include "devices/screen.h"

namespace morv::devices {

namespace {

// Pixel (x, y) takes the attribute; whether it changed.
bool setPixel(std::uint8_t* pixels, int width, int x, int y, std::uint8_t attribute) {
    std::uint8_t& pixel =
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    if (pixel == attribute) {
        return false;
    }
    pixel = attribute;
    return true;
}

}  // namespace

// Horizontal and vertical runs are the grid's whole cost: rows are looked at
// sixteen pixels a step and filled where they change, columns are gathered
// by the page and laid down row by row.
void Screen::horizontalSpan(int y, int x1, int x2, std::uint8_t attribute, ChangeGatherer& changed) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y < 0 || y >= geometry_.height || x2 < 0 || x1 >= geometry_.width) {
        return;
    }
    x1 = std::max(x1, 0);
    x2 = std::min(x2, geometry_.width - 1);
    std::uint8_t* row = activePixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry_.width);
    if (const auto e = row_extents::otherThan(row + x1, x2 - x1 + 1, attribute)) {
        std::fill(row + x1 + e->first, row + x1 + e->last + 1, attribute);
        changed.add(x1 + e->first, y, x1 + e->last, y);
    }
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

void Screen::slantedLine(int x1, int y1, int x2, int y2, std::uint8_t attribute, ChangeGatherer& changed) {
    // Bresenham over the whole line, plotting what falls on the page. The
    // wide type keeps the differences of far-apart 16-bit points exact.
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t dy = -std::llabs(std::int64_t{y2} - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    std::int64_t error = dx + dy;
    int x = x1;
    int y = y1;
    std::uint8_t* const pixels = activePixels();
    for (;;) {
        if (x >= 0 && x < geometry_.width && y >= 0 && y < geometry_.height &&
            setPixel(pixels, geometry_.width, x, y, attribute)) {
            changed.add(x, y, x, y);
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
    ChangeGatherer changed = changesOnActivePage();
    if (y1 == y2) {
        horizontalSpan(y1, x1, x2, a, changed);
    } else if (x1 == x2) {
        verticalSpan(x1, y1, y2, a);
    } else {
        slantedLine(x1, y1, x2, y2, a, changed);
    }
}

void Screen::drawBox(int x1, int y1, int x2, int y2, int attribute) {
    requireGraphicsMode();
    const std::uint8_t a = pixelAttribute(attribute);
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // Each edge is clipped on its own: one wholly off the page is missing.
    ChangeGatherer changed = changesOnActivePage();
    horizontalSpan(bottom, left, right, a, changed);
    horizontalSpan(top, left, right, a, changed);
    verticalSpan(right, top, bottom, a);
    verticalSpan(left, top, bottom, a);
}

namespace {

// `count` pixels from `at` take the attribute; whether any of them changed.
// The boxes of cells are a few pixels wide, where a call of memset costs
// more than the pixels: two loads and two stores that overlap cover up to
// twice their width.
bool fillPixels(std::uint8_t* at, std::size_t count, std::uint8_t attribute) {
    const auto store = [at, count](auto pattern) {
        decltype(pattern) head{};
        decltype(pattern) tail{};
        std::memcpy(&head, at, sizeof pattern);
        std::memcpy(&tail, at + count - sizeof pattern, sizeof pattern);
        if (head == pattern && tail == pattern) {
            return false;
        }
        std::memcpy(at, &pattern, sizeof pattern);
        std::memcpy(at + count - sizeof pattern, &pattern, sizeof pattern);
        return true;
    };
    if (count > 16) {
        if (!row_extents::otherThan(at, static_cast<int>(count), attribute)) {
            return false;
        }
        std::memset(at, attribute, count);
        return true;
    }
    if (count >= 8) {
        return store(static_cast<std::uint64_t>(0x0101010101010101u * attribute));
    }
    if (count >= 4) {
        return store(static_cast<std::uint32_t>(0x01010101u * attribute));
    }
    if (count >= 2) {
        return store(static_cast<std::uint16_t>(0x0101u * attribute));
    }
    if (count == 1 && *at != attribute) {
        *at = attribute;
        return true;
    }
    return false;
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
    ChangeGatherer changed = changesOnActivePage();
    // The page is looked up once for all the boxes, not once a row.
    std::uint8_t* const pixels = activePixels();
    for (const FilledBox& box : boxes) {
        const std::uint8_t a = pixelAttribute(box.attribute);
        const auto [boxLeft, boxRight] = std::minmax(box.x1, box.x2);
        const auto [boxTop, boxBottom] = std::minmax(box.y1, box.y2);
        const int top = std::max(boxTop, 0);
        const int bottom = std::min(boxBottom, geometry_.height - 1);
        const int left = std::max(boxLeft, 0);
        const int right = std::min(boxRight, geometry_.width - 1);
        if (top > bottom || left > right) {
            continue;
        }
        const auto count = static_cast<std::size_t>(right - left + 1);
        std::uint8_t* row = pixels + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
        int firstChanged = -1;
        int lastChanged = -1;
        for (int y = top; y <= bottom; ++y, row += stride) {
            if (fillPixels(row, count, a)) {
                firstChanged = firstChanged < 0 ? y : firstChanged;
                lastChanged = y;
            }
        }
        if (firstChanged >= 0) {
            changed.add(left, firstChanged, right, lastChanged);
        }
    }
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
    // The row is laid out once and copied to the rows below. What it lays
    // is taken as changed without a look: its callers lay only rows of
    // cells that changed.
    std::uint8_t* const first =
        activePixels() + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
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
    changesOnActivePage().add(left, top, right - 1, bottom);
}

void Screen::plotPixel(int x, int y, int attribute) {
    requireGraphicsMode();
    if (x < 0 || x >= geometry_.width || y < 0 || y >= geometry_.height) {
        return;
    }
    ChangeGatherer changed = changesOnActivePage();
    if (setPixel(activePixels(), geometry_.width, x, y, pixelAttribute(attribute))) {
        changed.add(x, y, x, y);
    }
}

}  // namespace morv::devices
