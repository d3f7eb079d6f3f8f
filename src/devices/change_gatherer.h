// The changes of one drawing step, joined while each meets the one before
// it: the rows of a box or a fill and the cells of a row come in order, so
// they reach the changed area as a rectangle or a few, not one a row.
#pragma once

#include <algorithm>

#include "platform/changed_area.h"

namespace morv::devices {

class ChangeGatherer {
public:
    // Changes go to `area`, or nowhere when it is null (drawing on a page
    // that is not shown).
    explicit ChangeGatherer(platform::ChangedArea* area, int width, int height)
        : area_(area), width_(width), height_(height) {}
    ChangeGatherer(const ChangeGatherer&) = delete;
    ChangeGatherer& operator=(const ChangeGatherer&) = delete;
    ~ChangeGatherer() { flush(); }

    // Pixels from (left, top) to (right, bottom), both included, changed.
    void add(int left, int top, int right, int bottom) {
        constexpr int near = platform::ChangedArea::nearGap;
        if (open_ && left <= right_ + near && left_ <= right + near && top <= bottom_ + near && top_ <= bottom + near) {
            left_ = std::min(left_, left);
            top_ = std::min(top_, top);
            right_ = std::max(right_, right);
            bottom_ = std::max(bottom_, bottom);
            return;
        }
        flush();
        open_ = true;
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
    }

    void flush() {
        if (open_ && area_ != nullptr) {
            area_->add(left_, top_, right_, bottom_, width_, height_);
        }
        open_ = false;
    }

private:
    platform::ChangedArea* area_;
    int width_;
    int height_;
    bool open_ = false;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

}  // namespace morv::devices
