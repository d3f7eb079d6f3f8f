#include "devices/presented_page.h"

#include <algorithm>
#include <cstring>

namespace morv::devices {

using platform::PixelRect;

std::span<const PixelRect> PresentedPage::update(std::span<const std::uint8_t> page, int width, int height,
                                                 const platform::ChangedArea& touched, bool& whole) {
    changed_.clear();
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    whole = touched.everything() || width != width_ || height != height_ || page.size() < count;
    if (whole) {
        width_ = width;
        height_ = height;
        shown_.assign(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(std::min(count, page.size())));
        shown_.resize(count);
        return {};
    }
    const auto stride = static_cast<std::size_t>(width);
    for (const PixelRect& rect : touched.rects()) {
        const PixelRect diff = differences(page, rect);
        if (diff.width == 0) {
            continue;
        }
        for (int y = diff.y; y < diff.y + diff.height; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(diff.x);
            std::memcpy(shown_.data() + at, page.data() + at, static_cast<std::size_t>(diff.width));
        }
        changed_.push_back(diff);
    }
    return changed_;
}

PixelRect PresentedPage::differences(std::span<const std::uint8_t> page, PixelRect rect) const {
    const auto stride = static_cast<std::size_t>(width_);
    const auto rowBytes = static_cast<std::size_t>(rect.width);
    int top = -1;
    int bottom = -1;
    int left = rect.x + rect.width;
    int right = rect.x - 1;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(rect.x);
        const std::uint8_t* now = page.data() + at;
        const std::uint8_t* was = shown_.data() + at;
        if (std::memcmp(now, was, rowBytes) == 0) {
            continue;
        }
        if (top < 0) {
            top = y;
        }
        bottom = y;
        int first = 0;
        while (now[first] == was[first]) ++first;
        int last = rect.width - 1;
        while (now[last] == was[last]) --last;
        left = std::min(left, rect.x + first);
        right = std::max(right, rect.x + last);
    }
    if (top < 0) {
        return {};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace morv::devices
