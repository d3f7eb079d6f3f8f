// One page of indexed pixels, row by row, one attribute per byte.
//
// A vertical run touches one cache line per row, so a grid of many columns
// drawn one column after another is bound by memory traffic. The page
// therefore takes columns without drawing them and lays all waiting columns
// down together, row by row, the next time anyone looks at or draws on the
// pixels. Every way to the pixels passes through that catch-up, so nothing
// can see the page without its columns. Where the columns changed pixels
// is known only then, so the page keeps it for the screen to collect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/changed_area.h"

namespace morv::devices {

class PagePixels {
public:
    // A page of width by height pixels, all attribute 0.
    void assign(int width, int height);
    // No pixels at all (a page the mode does not have).
    void release();

    std::span<std::uint8_t> pixels() {
        catchUp();
        return pixels_;
    }
    std::span<const std::uint8_t> pixels() const {
        catchUp();
        return pixels_;
    }

    // Column x from row y1 to row y2 (y1 <= y2, all on the page) takes the
    // attribute, as if drawn now.
    void deferColumn(int x, int y1, int y2, std::uint8_t attribute);

    // Where columns changed pixels since forgetColumnChanges(), all waiting
    // columns laid down first.
    const platform::ChangedArea& columnChanges() const {
        catchUp();
        return changes_;
    }
    void forgetColumnChanges() { changes_.clear(); }

private:
    struct Column {
        int x, y1, y2;
        std::uint8_t attribute;
    };

    void catchUp() const {
        if (!columns_.empty()) {
            drawColumns();
        }
    }
    void drawColumns() const;

    // More waiting columns than this are drawn at once: the catch-up stays
    // short and the list never grows without bound.
    static constexpr std::size_t maxWaiting = 256;

    int width_ = 0;
    int height_ = 0;
    // The catch-up may happen while someone only reads, so the pixels and the
    // waiting columns change under const; what a reader sees never does.
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::vector<Column> columns_;
    mutable platform::ChangedArea changes_;
    mutable std::vector<std::size_t> xs_;  // the columns of one run
    mutable std::vector<std::uint8_t> mask_;
};

}  // namespace morv::devices
