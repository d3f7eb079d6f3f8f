// The picture as the host was last given it. Drawing records where it
// changed pixels, so a present copies those rectangles and passes them on,
// each trimmed to the rows at its ends that differ from this picture. The
// host shows from these pixels (pixels(), keeper()), not from a copy of its
// own: they change only in the next update, just before the next present.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/changed_area.h"
#include "platform/host.h"

namespace morv::devices {

class PresentedPage {
public:
    // Takes the visible page after drawing changed `changed` (every changed
    // pixel in one of its rectangles); returns the rectangles to present. Sets `whole` when the host must take the whole
    // picture: a size change or the first call, or `changed` says
    // everything.
    std::span<const platform::PixelRect> update(std::span<const std::uint8_t> page, int width, int height,
                                                const platform::ChangedArea& changed, bool& whole);

    // The pixels as presented, and what keeps them for a host that holds it
    // (Frame::pixelsKeeper).
    std::span<const std::uint8_t> pixels() const { return *shown_; }
    std::shared_ptr<const void> keeper() const { return shown_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<std::vector<std::uint8_t>> shown_ = std::make_shared<std::vector<std::uint8_t>>();
    std::vector<platform::PixelRect> changed_;
};

}  // namespace morv::devices
