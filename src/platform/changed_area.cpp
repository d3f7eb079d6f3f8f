#include "platform/changed_area.h"

#include <algorithm>
#include <utility>

namespace morv::platform {

namespace {

// Whether the two rectangles overlap or lie within nearGap of each other.
bool meet(const PixelRect& a, const PixelRect& b) {
    constexpr int nearGap = ChangedArea::nearGap;
    return a.x <= b.x + b.width + nearGap && b.x <= a.x + a.width + nearGap && a.y <= b.y + b.height + nearGap &&
           b.y <= a.y + a.height + nearGap;
}

PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return outer.x <= inner.x && inner.x + inner.width <= outer.x + outer.width && outer.y <= inner.y &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

void ChangedArea::add(int x1, int y1, int x2, int y2, int width, int height) {
    if (everything_) {
        return;
    }
    const int left = std::max(std::min(x1, x2), 0);
    const int top = std::max(std::min(y1, y2), 0);
    const int right = std::min(std::max(x1, x2), width - 1);
    const int bottom = std::min(std::max(y1, y2), height - 1);
    if (left > right || top > bottom) {
        return;  // wholly off the page
    }
    join({left, top, right - left + 1, bottom - top + 1});
}

void ChangedArea::join(PixelRect rect) {
    // Most steps draw inside what an earlier one touched (the boxes of a
    // row of cells, a grid redrawn). No two rectangles of the list meet, so
    // joining would only move the one around it to the end, as here.
    for (std::size_t i = 0; i < count_; ++i) {
        if (contains(rects_[i], rect)) {
            std::swap(rects_[i], rects_[count_ - 1]);
            return;
        }
    }
    // A joined rectangle may now meet others: keep joining until none does.
    for (std::size_t i = 0; i < count_;) {
        if (meet(rects_[i], rect)) {
            rect = bounding(rects_[i], rect);
            rects_[i] = rects_[--count_];
            i = 0;
        } else {
            ++i;
        }
    }
    if (count_ == maxRects) {
        for (std::size_t i = 1; i < count_; ++i) {
            rects_[0] = bounding(rects_[0], rects_[i]);
        }
        rect = bounding(rects_[0], rect);
        count_ = 0;
    }
    rects_[count_++] = rect;
}

void ChangedArea::clear() {
    count_ = 0;
    everything_ = false;
}

}  // namespace morv::platform
