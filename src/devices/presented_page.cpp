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
    for (const platform::PixelRect& rect : changed.rects()) {
        std::size_t at = static_cast<std::size_t>(rect.y) * stride + static_cast<std::size_t>(rect.x);
        for (int y = 0; y < rect.height; ++y, at += stride) {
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
