#include "devices/presented_page.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

#include "devices/pixel_differences.h"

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
        shown_->assign(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(std::min(count, page.size())));
        shown_->resize(count);
        return {};
    }
    // The touched rectangles never meet, so each pixel is looked at once.
    for (const PixelRect& rect : touched.rects()) {
        differences(page, rect);
    }
    return changed_;
}

namespace {

// Differences nearer than this many pixels, along a row or between rows,
// share a rectangle, as the host joins rectangles that near: a put of a few
// unchanged pixels costs less than a put of its own.
constexpr int joinGap = platform::ChangedArea::nearGap;
static_assert(joinGap == 8, "the runs' ends below spread a bit over eight places in three shifts");

// Where this many rectangles grow or more, a row is first compared whole,
// with what was shown and with the row above: one compare of a row costs
// less than one of each span between and in the rectangles, more than a
// look in a few of them.
constexpr std::size_t manyRects = 3;

// Sixteen pixels as four lanes of four: GCC and Clang turn this vector type
// into the machine's SIMD registers.
using FourLanes = std::uint32_t __attribute__((vector_size(16)));

FourLanes lanesAt(const std::uint8_t* pixels) {
    FourLanes lanes;
    std::memcpy(&lanes, pixels, 16);
    return lanes;
}

bool anyLaneSet(FourLanes lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, 16);
    return (halves[0] | halves[1]) != 0;
}

// Whether the 32 pixels from the two places on are alike.
bool alike32(const std::uint8_t* now, const std::uint8_t* was) {
    return !anyLaneSet((lanesAt(now) ^ lanesAt(was)) | (lanesAt(now + 16) ^ lanesAt(was + 16)));
}

// The first column from `c` on where the two rows differ, or `end`; alike
// stretches are passed over 32 pixels at a time, then sixteen.
int nextDifference(const std::uint8_t* now, const std::uint8_t* was, int c, int end) {
    while (c + 32 <= end && alike32(now + c, was + c)) {
        c += 32;
    }
    for (; c + 16 <= end; c += 16) {
        if (const std::uint32_t differing = pixel_differences::sixteen(now + c, was + c); differing != 0) {
            return c + std::countr_zero(differing);
        }
    }
    while (c < end && now[c] == was[c]) {
        ++c;
    }
    return c;
}

// The last column before `end` where the two rows differ, which they do
// somewhere; alike stretches are passed over as above, from the right.
int lastDifference(const std::uint8_t* now, const std::uint8_t* was, int end) {
    while (end >= 32 && alike32(now + end - 32, was + end - 32)) {
        end -= 32;
    }
    while (end >= 8 && std::memcmp(now + end - 8, was + end - 8, 8) == 0) {
        end -= 8;
    }
    int c = end - 1;
    while (now[c] == was[c]) {
        --c;
    }
    return c;
}

// Whether every four pixels of the 32 from the two places on hold a
// difference: then no two differences there are more than seven apart.
bool differsInEveryFour(const std::uint8_t* now, const std::uint8_t* was) {
    const FourLanes alikeLanes = ((lanesAt(now) ^ lanesAt(was)) == 0) | ((lanesAt(now + 16) ^ lanesAt(was + 16)) == 0);
    return !anyLaneSet(alikeLanes);
}

// The last difference of the run that begins with the one at `c`: the run
// goes on while the next difference is at most joinGap pixels further on.
// A row that differs almost all along (a fill, a mirror) is passed over 32
// pixels a step where each four of them hold a difference; elsewhere 64
// pixels are looked at together, a bit a pixel, and the row's last few
// eight a step, then one.
int endOfRun(const std::uint8_t* now, const std::uint8_t* was, int c, int end) {
    int last = c;
    int k = c + 1;
    while (k < end && k - last <= joinGap) {
        // The block's first difference is at most three pixels in, so within
        // joinGap of the last one when k is at most five past it.
        if (k - last <= 5 && k + 32 <= end && differsInEveryFour(now + k, was + k)) {
            do {
                k += 32;
            } while (k + 32 <= end && differsInEveryFour(now + k, was + k));
            last = k - 1;
            while (now[last] == was[last]) {
                --last;  // the last four pixels passed hold a difference
            }
            continue;
        }
        if (k + 64 <= end) {
            const std::uint64_t different = pixel_differences::sixtyFour(now + k, was + k);
            // Bit i set where pixel k + i is at most joinGap past an earlier
            // difference, so joins the run if it differs: those up to
            // joinGap past `last`, and those one to eight past one of the 64.
            static_assert(joinGap == 8);
            std::uint64_t near = different << 1;
            near |= near << 1;
            near |= near << 2;
            near |= near << 4;
            near |= (std::uint64_t{2} << (last + joinGap - k)) - 1;
            if (near == ~std::uint64_t{0}) {
                last = k + 63 - std::countl_zero(different);
                k += 64;
                continue;
            }
            // The first pixel further than that from every difference before
            // it ends the run at the last of them.
            const std::uint64_t before = different & ((std::uint64_t{1} << std::countr_zero(~near)) - 1);
            return before == 0 ? last : k + 63 - std::countl_zero(before);
        }
        if (k + 8 <= end) {
            const std::uint64_t x = pixel_differences::differingBytes(now + k, was + k);
            if (x != 0) {
                const int firstDifferent = k + std::countr_zero(x) / 8;
                if (firstDifferent - last > joinGap) {
                    break;
                }
                // Within the eight no gap is longer than joinGap.
                last = k + (63 - std::countl_zero(x)) / 8;
            }
            k += 8;
        } else {
            if (now[k] != was[k]) {
                last = k;
            }
            ++k;
        }
    }
    return last;
}

// Bit i of word i / 64 set where pixel i of the `length` differs; the bits
// past `length` clear.
void differingBits(const std::uint8_t* now, const std::uint8_t* was, int length, std::span<std::uint64_t> words) {
    std::fill(words.begin(), words.end(), std::uint64_t{0});
    int c = 0;
    for (; c + 64 <= length; c += 64) {
        words[static_cast<std::size_t>(c / 64)] = pixel_differences::sixtyFour(now + c, was + c);
    }
    if (c == length) {
        return;
    }
    // The last word's pixels sixteen at a time, then the last few of them:
    // a look back over the whole last sixteen, shifted, when the row is that
    // long.
    std::uint64_t tail = 0;
    int k = c;
    for (; k + 16 <= length; k += 16) {
        tail |= std::uint64_t{pixel_differences::sixteen(now + k, was + k)} << (k - c);
    }
    if (const int few = length - k; few > 0 && length >= 16) {
        const std::uint32_t lastSixteen = pixel_differences::sixteen(now + length - 16, was + length - 16);
        tail |= std::uint64_t{lastSixteen >> (16 - few)} << (k - c);
    } else {
        for (; k < length; ++k) {
            tail |= std::uint64_t{now[k] != was[k]} << (k - c);
        }
    }
    words[static_cast<std::size_t>(c / 64)] = tail;
}

// The words of `differing` reduced to the first and the last difference of
// each run: a difference is a run's first when no other lies up to joinGap
// before it, its last when none lies up to joinGap after it. Each word's
// bits are spread eight places on and back in three shifts, and the next
// word takes the eight that spill over.
void runEnds(std::span<const std::uint64_t> differing, std::span<std::uint64_t> firsts,
             std::span<std::uint64_t> lasts) {
    const std::size_t n = differing.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t here = differing[i];
        std::uint64_t behind = here << 1;
        behind |= behind << 1;
        behind |= behind << 2;
        behind |= behind << 4;
        if (i > 0) {
            std::uint64_t spill = differing[i - 1] >> 56;  // onto bit t from bits 56 + t to 63
            spill |= spill >> 1;
            spill |= spill >> 2;
            spill |= spill >> 4;
            behind |= spill;
        }
        std::uint64_t ahead = here >> 1;
        ahead |= ahead >> 1;
        ahead |= ahead >> 2;
        ahead |= ahead >> 4;
        if (i + 1 < n) {
            std::uint64_t spill = differing[i + 1] & 0xFF;  // onto bit 56 + t from bits 0 to t
            spill |= spill << 1;
            spill |= spill << 2;
            spill |= spill << 4;
            ahead |= spill << 56;
        }
        firsts[i] = here & ~behind;
        lasts[i] = here & ~ahead;
    }
}

// Calls `run(first, last)` for each run of differences among the `length`
// pixels from the two places on, left to right; `bits` has room for three
// words for every 64 pixels.
template <typename Run>
void eachRun(const std::uint8_t* now, const std::uint8_t* was, int length, std::span<std::uint64_t> bits, Run run) {
    const auto words = static_cast<std::size_t>(length + 63) / 64;
    const std::span<std::uint64_t> differing = bits.first(words);
    const std::span<std::uint64_t> firsts = bits.subspan(words, words);
    const std::span<std::uint64_t> lasts = bits.subspan(2 * words, words);
    differingBits(now, was, length, differing);
    runEnds(differing, firsts, lasts);
    std::size_t lastsWord = 0;
    std::uint64_t lastsLeft = lasts[0];
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t left = firsts[w]; left != 0; left &= left - 1) {
            while (lastsLeft == 0) {
                lastsLeft = lasts[++lastsWord];
            }
            run(static_cast<int>(64 * w) + std::countr_zero(left),
                static_cast<int>(64 * lastsWord) + std::countr_zero(lastsLeft));
            lastsLeft &= lastsLeft - 1;
        }
    }
}

// Whether the `length` pixels from the two places on are alike; the first
// difference ends the look. Sixteen pixels a step, the last sixteen (or
// eight) overlapping those before.
[[gnu::always_inline]] inline bool alikeSpan(const std::uint8_t* now, const std::uint8_t* was, int length) {
    if (length >= 64) {
        return std::memcmp(now, was, static_cast<std::size_t>(length)) == 0;
    }
    if (length >= 16) {
        int c = 0;
        for (; c + 16 < length; c += 16) {
            if (pixel_differences::sixteen(now + c, was + c) != 0) {
                return false;
            }
        }
        return pixel_differences::sixteen(now + length - 16, was + length - 16) == 0;
    }
    if (length >= 8) {
        return (pixel_differences::differingBytes(now, was) |
                pixel_differences::differingBytes(now + length - 8, was + length - 8)) == 0;
    }
    for (int c = 0; c < length; ++c) {
        if (now[c] != was[c]) {
            return false;
        }
    }
    return true;
}

// How many of the next `most` rows, `stride` bytes apart, hold the `length`
// pixels that the row at `now` holds, and had those of the row at `was`.
int rowsRepeating(const std::uint8_t* now, const std::uint8_t* was, std::size_t stride, std::size_t length, int most) {
    int rows = 0;
    for (std::size_t below = stride;
         rows < most && std::memcmp(now + below, now, length) == 0 && std::memcmp(was + below, was, length) == 0;
         below += stride) {
        ++rows;
    }
    return rows;
}

}  // namespace

void PresentedPage::differences(std::span<const std::uint8_t> page, PixelRect rect) {
    const auto stride = static_cast<std::size_t>(width_);
    const auto rowBytes = static_cast<std::size_t>(rect.width);
    bits_.resize(3 * ((rowBytes + 63) / 64));
    std::vector<Growing>& growing = growing_;
    growing.clear();
    // The rectangles being grown lie left to right, each more than joinGap
    // pixels from the next: a run near two of them joins both, and what they
    // make is still that far from the rest. So the runs of a row, which come
    // left to right too, each meet the rectangles from one place on, and a
    // row costs what its runs and the rectangles cost, not their product.
    // The first row at which a rectangle may be done with, joinGap rows
    // past its last: the rows before it need not look.
    int firstToClose = INT_MAX;
    const auto closeUnless = [this, &growing, &firstToClose](auto open) {
        firstToClose = INT_MAX;
        std::size_t kept = 0;
        for (const Growing& g : growing) {
            if (open(g)) {
                growing[kept++] = g;
                firstToClose = std::min(firstToClose, g.lastRow + joinGap + 1);
            } else {
                changed_.push_back({g.left, g.top, g.right - g.left + 1, g.lastRow - g.top + 1});
            }
        }
        growing.resize(kept);
    };
    // Joins the run of differences from `left` to `right` on row `y` to the
    // rectangles near it, which become one, or starts a rectangle; `from` is
    // where to look from, and is left at the run's rectangle.
    const auto take = [&growing, &firstToClose](int left, int right, int y, std::size_t& from) {
        while (from < growing.size() && growing[from].right + joinGap < left) {
            ++from;
        }
        if (from < growing.size() && growing[from].left <= left && right <= growing[from].right) {
            growing[from].lastRow = y;  // within a rectangle, which no other is near
            return;
        }
        Growing joined{left, right, y, y};
        std::size_t past = from;
        while (past < growing.size() && growing[past].left <= right + joinGap) {
            joined.left = std::min(joined.left, growing[past].left);
            joined.right = std::max(joined.right, growing[past].right);
            joined.top = std::min(joined.top, growing[past].top);
            ++past;
        }
        if (past == from) {
            growing.insert(growing.begin() + static_cast<std::ptrdiff_t>(from), joined);
            firstToClose = std::min(firstToClose, y + joinGap + 1);
        } else {
            growing[from] = joined;
            growing.erase(growing.begin() + static_cast<std::ptrdiff_t>(from + 1),
                          growing.begin() + static_cast<std::ptrdiff_t>(past));
        }
    };
    // Takes the runs of differences of row `y` into the rectangles; gives
    // the pixels from its first difference to its last.
    const auto takeRuns = [&](const std::uint8_t* now, const std::uint8_t* was, int y) {
        const int end = lastDifference(now, was, rect.width) + 1;
        const int start = nextDifference(now, was, 0, end);
        // The first run is followed along the row, which passes over a row
        // that differs almost all along (a fill, a mirror) many pixels a
        // step. The runs after it, the scattered differences of a drawing,
        // are read from the rest of the row's bits, all at once.
        const int firstLast = endOfRun(now, was, start, end);
        std::size_t from = 0;
        take(rect.x + start, rect.x + firstLast, y, from);
        // Differences further on that lie within the rectangle the run joined
        // belong to it and change nothing of it: no other is within joinGap of
        // it. They are passed over.
        if (const int rest = std::max(firstLast, growing[from].right - rect.x) + 1; rest < end) {
            // A difference from `rest` on is a run's first if none lies up to
            // joinGap before it from `rest` on: before `rest` there is only
            // the rectangle, which it joins anyway.
            eachRun(now + rest, was + rest, end - rest, bits_,
                    [&](int first, int last) { take(rect.x + rest + first, rect.x + rest + last, y, from); });
        }
        return Span{start, end};
    };
    const int bottom = rect.y + rect.height;
    for (int y = rect.y; y < bottom; ++y) {
        if (y >= firstToClose) {
            closeUnless([y](const Growing& g) { return y - g.lastRow <= joinGap; });
        }
        const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(rect.x);
        const std::uint8_t* now = page.data() + at;
        std::uint8_t* was = shown_->data() + at;
        // A row whose differences all lie in the rectangles being grown (the
        // next row of a box, of a mirrored drawing, of a fill) changes none of
        // them but the rows they reach: its runs need not be found.
        const bool few = changed_.size() + growing.size() <= apartAtMost_;
        const bool many = growing.size() >= manyRects;
        std::optional<Span> differing;
        if (many && std::memcmp(now, was, rowBytes) == 0) {
            continue;
        }
        if (few && !growing.empty()) {
            differing = withinGrowing(now, was, rect.x, rect.width, y);
            if (differing && differing->first == differing->end) {
                continue;
            }
            // Else the row differs outside them.
        } else if (!many && std::memcmp(now, was, rowBytes) == 0) {
            continue;
        }
        if (!few) {
            closeUnless([](const Growing&) { return false; });
            bounding(page, rect, y);
            return;
        }
        if (!differing) {
            differing = takeRuns(now, was, y);
        }
        // The rows below that repeat this one both as drawn and as shown (the
        // rows of a box) differ in the same places, so they reach the
        // rectangles this row reaches, no others.
        const int repeats = many ? rowsRepeating(now, was, stride, rowBytes, bottom - y - 1) : 0;
        const auto copied = static_cast<std::size_t>(differing->end - differing->first);
        std::memcpy(was + differing->first, now + differing->first, copied);
        if (repeats > 0) {
            for (std::size_t below = stride; below <= static_cast<std::size_t>(repeats) * stride; below += stride) {
                std::memcpy(was + below + differing->first, now + below + differing->first, copied);
            }
            for (Growing& g : growing) {
                g.lastRow = g.lastRow == y ? y + repeats : g.lastRow;
            }
            y += repeats;
        }
    }
    closeUnless([](const Growing&) { return false; });
}

std::optional<PresentedPage::Span> PresentedPage::withinGrowing(const std::uint8_t* now, const std::uint8_t* was,
                                                                int left, int length, int y) {
    // The pixels between the rectangles first, where a difference ends the
    // look soonest.
    int from = 0;  // the first pixel past the last rectangle, from `left` on
    for (const Growing& g : growing_) {
        if (!alikeSpan(now + from, was + from, g.left - left - from)) {
            return std::nullopt;
        }
        from = g.right - left + 1;
    }
    if (!alikeSpan(now + from, was + from, length - from)) {
        return std::nullopt;
    }
    Span differing{length, length};
    for (Growing& g : growing_) {
        const int first = g.left - left;
        const int end = g.right - left + 1;
        if (!alikeSpan(now + first, was + first, end - first)) {
            g.lastRow = y;
            differing = {std::min(differing.first, first), end};
        }
    }
    return differing;
}

void PresentedPage::bounding(std::span<const std::uint8_t> page, PixelRect rect, int top) {
    const auto stride = static_cast<std::size_t>(width_);
    PixelRect around{rect.x + rect.width, 0, 0, 0};
    int right = -1;
    int lastRow = -1;
    for (int y = top; y < rect.y + rect.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(rect.x);
        const std::uint8_t* now = page.data() + at;
        std::uint8_t* was = shown_->data() + at;
        if (std::memcmp(now, was, static_cast<std::size_t>(rect.width)) == 0) {
            continue;
        }
        const int end = lastDifference(now, was, rect.width) + 1;
        const int first = nextDifference(now, was, 0, end);
        std::memcpy(was + first, now + first, static_cast<std::size_t>(end - first));
        if (lastRow < 0) {
            around.y = y;
        }
        lastRow = y;
        around.x = std::min(around.x, rect.x + first);
        right = std::max(right, rect.x + end - 1);
    }
    if (lastRow >= 0) {
        changed_.push_back({around.x, around.y, right - around.x + 1, lastRow - around.y + 1});
    }
}

}  // namespace morv::devices
