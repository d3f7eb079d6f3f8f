#include "devices/page_pixels.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "devices/change_gatherer.h"
#include "devices/row_extents.h"

namespace morv::devices {
namespace {

// Sixteen pixels at a time: GCC and Clang turn this vector type into the
// machine's SIMD registers, which the plain byte loop does not get at -O2.
using Lanes = std::uint8_t __attribute__((vector_size(16)));

// The first and the last of the `count` pixels under a 0xFF mask byte that
// are not `attribute`. A row of the grid drawn again is all alike: it is
// passed over sixteen pixels a step, and only a row that differs is looked
// at pixel by pixel.
std::optional<row_extents::Extent> changedUnderMask(const std::uint8_t* row, const std::uint8_t* mask,
                                                    std::size_t count, std::uint8_t attribute) {
    const Lanes ink = Lanes{} + attribute;
    Lanes changed{};
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Lanes r, m;
        std::memcpy(&r, row + i, 16);
        std::memcpy(&m, mask + i, 16);
        changed |= (r ^ ink) & m;
    }
    std::uint64_t halves[2];
    std::memcpy(halves, &changed, 16);
    const auto differs = [&](std::size_t k) { return mask[k] != 0 && row[k] != attribute; };
    if ((halves[0] | halves[1]) == 0) {
        while (i < count && !differs(i)) {
            ++i;
        }
        if (i == count) {
            return std::nullopt;
        }
    }
    std::size_t first = 0;
    while (!differs(first)) {
        ++first;
    }
    std::size_t last = count - 1;
    while (!differs(last)) {
        --last;
    }
    return row_extents::Extent{static_cast<int>(first), static_cast<int>(last)};
}

// Pixels under a 0xFF mask byte take the attribute, the others stay.
void blendRow(std::uint8_t* row, const std::uint8_t* mask, std::size_t count, std::uint8_t attribute) {
    const Lanes ink = Lanes{} + attribute;
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Lanes r, m;
        std::memcpy(&r, row + i, 16);
        std::memcpy(&m, mask + i, 16);
        r = (r & ~m) | (ink & m);
        std::memcpy(row + i, &r, 16);
    }
    for (; i < count; ++i) {
        if (mask[i] != 0) {
            row[i] = attribute;
        }
    }
}

}  // namespace

void PagePixels::assign(int width, int height) {
    width_ = width;
    height_ = height;
    columns_.clear();
    changes_.clear();
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    mask_.assign(static_cast<std::size_t>(width), 0);
}

void PagePixels::release() {
    width_ = 0;
    height_ = 0;
    columns_.clear();
    changes_.clear();
    pixels_ = {};
    mask_ = {};
}

void PagePixels::deferColumn(int x, int y1, int y2, std::uint8_t attribute) {
    if (columns_.size() >= maxWaiting) {
        drawColumns();
    }
    columns_.push_back({x, y1, y2, attribute});
}

void PagePixels::drawColumns() const {
    // The columns go down in the order they came, so that where two of them
    // cross the later one wins. A run of neighbours that cover the same rows
    // in the same attribute goes down together, row by row: among themselves
    // their order cannot matter.
    const auto stride = static_cast<std::size_t>(width_);
    for (std::size_t first = 0; first < columns_.size();) {
        const Column& c = columns_[first];
        xs_.clear();
        std::size_t end = first;
        while (end < columns_.size() && columns_[end].y1 == c.y1 && columns_[end].y2 == c.y2 &&
               columns_[end].attribute == c.attribute) {
            xs_.push_back(static_cast<std::size_t>(columns_[end].x));
            ++end;
        }
        std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(c.y1) * stride;
        const std::uint8_t attribute = c.attribute;
        const auto [left, right] = std::minmax_element(xs_.begin(), xs_.end());
        const std::size_t span = *right - *left + 1;
        const auto x0 = static_cast<int>(*left);
        // Only rows that change are stored to and recorded: a grid drawn
        // again over itself changes the rows of a moved cursor's outline.
        ChangeGatherer changed(&changes_, width_, height_);
        // A crowd of columns (the grid) is cheaper as one masked pass over
        // its width per row, a few columns far apart (a box's two sides) as
        // single stores.
        if (16 * xs_.size() >= span) {
            std::fill(mask_.begin(), mask_.begin() + static_cast<std::ptrdiff_t>(span), std::uint8_t{0});
            for (const std::size_t x : xs_) {
                mask_[x - *left] = 0xFF;
            }
            row += *left;
            for (int y = c.y1; y <= c.y2; ++y, row += stride) {
                if (const auto e = changedUnderMask(row, mask_.data(), span, attribute)) {
                    blendRow(row, mask_.data(), span, attribute);
                    changed.add(x0 + e->first, y, x0 + e->last, y);
                }
            }
        } else {
            for (int y = c.y1; y <= c.y2; ++y, row += stride) {
                for (const std::size_t x : xs_) {
                    if (row[x] != attribute) {
                        row[x] = attribute;
                        changed.add(static_cast<int>(x), y, static_cast<int>(x), y);
                    }
                }
            }
        }
        first = end;
    }
    columns_.clear();
}

}  // namespace morv::devices
