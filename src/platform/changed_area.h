// The parts of the visible page that drawing changed since the picture was
// last presented: a few rectangles, or "everything" after a mode change, a
// page flip or a palette change.
//
// Rectangles that overlap or lie within eight pixels of each other are
// joined (the rows of cells of a fill, the cells of a row), and past a
// handful the whole list becomes their bounding box, so recording a step
// costs little however much it draws. The device layer records where
// drawing changed pixels, not where it drew (a grid line drawn again in its
// own colour is no change); a rectangle may hold some unchanged pixels, but
// no changed pixel lies outside every rectangle.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/host.h"

namespace morv::platform {

class ChangedArea {
public:
    // The most rectangles kept apart: one more joins them all.
    static constexpr std::size_t maxRects = 8;
    // Rectangles nearer than this many pixels are joined: drawing a few
    // unchanged pixels between them costs less than a rectangle of its own.
    static constexpr int nearGap = 8;

    // The rectangle from corner (x1, y1) to (x2, y2), both included, in any
    // order, clipped to a page of width by height pixels.
    void add(int x1, int y1, int x2, int y2, int width, int height);
    void addEverything() { everything_ = true; }
    void clear();

    bool everything() const { return everything_; }
    bool empty() const { return !everything_ && count_ == 0; }
    std::span<const PixelRect> rects() const { return {rects_.data(), count_}; }

private:
    void join(PixelRect rect);

    std::array<PixelRect, maxRects> rects_{};
    std::size_t count_ = 0;
    bool everything_ = false;
};

}  // namespace morv::platform
