#include "devices/presented_page.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace morv::devices {

std::span<const platform::PixelRect> PresentedPage::update(std::span<const std::uint8_t> page, int width, int height,
                                                           const platform::ChangedArea& changed, bool& whole) {
    changed_.clear();
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    whole = changed.everything() || width != width_ || height != height_ || page.size() < count;
    if (whole) {
        width_ = width;
        height_ = height;
        shown_->assign(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(std::min(count, page.size())));
        shown_->resize(count);
        return {};
    }
    const auto stride = static_cast<std::size_t>(width);
    const auto rowAt = [&](const platform::PixelRect& rect, int y) {
        return static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(rect.x);
    };
    const auto rowDiffers = [&](const platform::PixelRect& rect, int y) {
        const std::size_t at = rowAt(rect, y);
        return std::memcmp(shown_->data() + at, page.data() + at, static_cast<std::size_t>(rect.width)) != 0;
    };
    for (platform::PixelRect rect : changed.rects()) {
        // A step may change pixels and change them back (an image placed
        // and taken off again): the rows at a rectangle's top and bottom
        // that end as they were presented are left out, and a rectangle
        // with none else is no change. A row that did change ends the look
        // at once.
        int top = rect.y;
        int bottom = rect.y + rect.height - 1;
        while (top <= bottom && !rowDiffers(rect, top)) {
            ++top;
        }
        if (top > bottom) {
            continue;
        }
        while (!rowDiffers(rect, bottom)) {
            --bottom;
        }
        rect.y = top;
        rect.height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y) {
            const std::size_t at = rowAt(rect, y);
            std::memcpy(shown_->data() + at, page.data() + at, static_cast<std::size_t>(rect.width));
        }
        changed_.push_back(rect);
    }
    // Drawing that changed a pixel and did not say so would leave the host
    // showing the old one until something else is drawn there.
    assert(std::equal(shown_->begin(), shown_->end(), page.begin()) && "drawing changed pixels it did not record");
    return changed_;
}

}  // namespace morv::devices
