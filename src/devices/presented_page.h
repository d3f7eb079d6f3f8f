// The picture as the host was last given it, so that a present carries only
// the rectangles whose pixels really differ: a cursor move redraws every grid
// line, but only the few pixels of the old and the new cursor outline change.
// The host shows from these pixels (pixels(), keeper()), not from a copy of
// its own: they change only in the next update, just before the next present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/changed_area.h"
#include "platform/host.h"

namespace morv::devices {

class PresentedPage {
public:
    // Past `apartAtMost` rectangles of differences in a touched area the
    // rest of it is passed on as one rectangle around its differences: a
    // host joins that many into one anyway (ChangedArea), so telling them
    // apart costs and saves nothing.
    explicit PresentedPage(std::size_t apartAtMost = platform::ChangedArea::maxRects) : apartAtMost_(apartAtMost) {}

    // Takes the visible page after drawing touched `touched`; returns the
    // rectangles (within those touched) whose pixels differ from the last
    // call, each as small as its differences. Sets `whole` when the host must
    // take the whole picture: a size change or the first call, or `touched`
    // says everything.
    std::span<const platform::PixelRect> update(std::span<const std::uint8_t> page, int width, int height,
                                                const platform::ChangedArea& touched, bool& whole);

    // The pixels as presented, and what keeps them for a host that holds it
    // (Frame::pixelsKeeper).
    std::span<const std::uint8_t> pixels() const { return *shown_; }
    std::shared_ptr<const void> keeper() const { return shown_; }

private:
    // Adds to changed_ the rectangles around the differences within `rect`:
    // one for each cluster of them, so that a cell and its preview pixel far
    // apart are two small rectangles and not the area between them.
    void differences(std::span<const std::uint8_t> page, platform::PixelRect rect);
    // Pixels of a row, from `first` to before `end`.
    struct Span {
        int first;
        int end;
    };
    // Whether every difference of the row at `now`, of the `length` pixels
    // from `left` on, lies in a rectangle being grown; if so each that holds
    // one reaches row `y`, and the answer holds the differences, between the
    // first and the last rectangle with one (empty for none).
    std::optional<Span> withinGrowing(const std::uint8_t* now, const std::uint8_t* was, int left, int length, int y);
    // Adds one rectangle around the differences in the rows of `rect` from
    // `top` on, and takes them as presented.
    void bounding(std::span<const std::uint8_t> page, platform::PixelRect rect, int top);

    std::size_t apartAtMost_;

    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<std::vector<std::uint8_t>> shown_ = std::make_shared<std::vector<std::uint8_t>>();
    std::vector<platform::PixelRect> changed_;
    // A rectangle of differences being grown row by row.
    struct Growing {
        int left;
        int right;  // included
        int top;
        int lastRow;  // the last row with differences in it
    };
    std::vector<Growing> growing_;
    // A row's differences and its runs' ends, a bit a pixel (differences).
    std::vector<std::uint64_t> bits_;
};

}  // namespace morv::devices
