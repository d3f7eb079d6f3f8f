// Where drawing really changes a row: the first and the last pixel of it
// that differ from what is drawn, found sixteen pixels a step from each end.
// Drawing records only these, so that a line drawn again in its own colour
// (a grid redrawn around a moved cursor) changes nothing on the screen.
#pragma once

#include <cstdint>
#include <optional>

namespace morv::devices::row_extents {

// Both pixels included.
struct Extent {
    int first;
    int last;
};

// The first and the last of the `length` pixels from `row` on that are not
// `value`; none when every one of them is.
std::optional<Extent> otherThan(const std::uint8_t* row, int length, std::uint8_t value);

// The first and the last of the `length` pixels where the two rows differ.
std::optional<Extent> differing(const std::uint8_t* now, const std::uint8_t* was, int length);

}  // namespace morv::devices::row_extents
