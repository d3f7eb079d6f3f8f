// Which rectangles of a touched area are passed on as changed: one around
// each cluster of differing pixels, clusters joined within 8 pixels.
#include "devices/presented_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <ostream>
#include <span>
#include <tuple>
#include <vector>

namespace morv::devices {
namespace {

using platform::PixelRect;

constexpr int width = 40;
constexpr int height = 24;

struct Point {
    int x, y;
};

struct ClusterCase {
    const char* name;
    std::vector<Point> changed;
    std::vector<PixelRect> expected;
};

void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

bool before(const PixelRect& a, const PixelRect& b) {
    return std::tie(a.y, a.x, a.width, a.height) < std::tie(b.y, b.x, b.width, b.height);
}

// A blank page, presented whole once; then `touched` and the changes.
struct PresentedBlank {
    int pageWidth = width;
    int pageHeight = height;
    PresentedPage presented;
    std::vector<std::uint8_t> page;
    platform::ChangedArea touched;
    bool whole = false;

    explicit PresentedBlank(int w = width, int h = height,
                            std::size_t apartAtMost = platform::ChangedArea::maxRects)
        : pageWidth(w), pageHeight(h), presented(apartAtMost), page(static_cast<std::size_t>(w * h), 0) {
        touched.addEverything();
        presented.update(page, pageWidth, pageHeight, touched, whole);
        EXPECT_TRUE(whole);
        touched.clear();
    }
    std::span<const PixelRect> update() { return presented.update(page, pageWidth, pageHeight, touched, whole); }
    // What the next present passes on, in the order `before` gives.
    std::vector<PixelRect> sortedUpdate() {
        const auto passed = update();
        std::vector<PixelRect> rects(passed.begin(), passed.end());
        std::sort(rects.begin(), rects.end(), before);
        return rects;
    }
};

class PresentedPageClusters : public ::testing::TestWithParam<ClusterCase> {};

TEST_P(PresentedPageClusters, OneRectangleAroundEachCluster) {
    PresentedBlank p;
    p.touched.add(0, 0, width - 1, height - 1, width, height);
    for (const Point& changed : GetParam().changed) {
        p.page[static_cast<std::size_t>(changed.y * width + changed.x)] = 7;
    }
    const std::vector<PixelRect> rects = p.sortedUpdate();
    EXPECT_FALSE(p.whole);
    ASSERT_EQ(rects.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        const PixelRect& e = GetParam().expected[i];
        EXPECT_TRUE(r.x == e.x && r.y == e.y && r.width == e.width && r.height == e.height)
            << "rectangle " << i << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // What was passed on is now the presented picture: the same page again changes nothing.
    EXPECT_TRUE(p.update().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentedPageClusters,
    ::testing::Values(ClusterCase{"NothingChanged", {}, {}},
                      ClusterCase{"EightApartInARowJoin", {{2, 3}, {10, 3}}, {{2, 3, 9, 1}}},
                      ClusterCase{"NineApartInARowStayApart", {{2, 3}, {11, 3}}, {{2, 3, 1, 1}, {11, 3, 1, 1}}},
                      ClusterCase{"EightRowsApartJoin", {{5, 1}, {5, 9}}, {{5, 1, 1, 9}}},
                      ClusterCase{"NineRowsApartStayApart", {{5, 1}, {5, 10}}, {{5, 1, 1, 1}, {5, 10, 1, 1}}},
                      // A run a row below two clusters joins them into one.
                      ClusterCase{"ARowBelowBridgesTwoClusters",
                                  {{0, 0}, {30, 0}, {0, 1}, {8, 1}, {16, 1}, {24, 1}, {30, 1}},
                                  {{0, 0, 31, 2}}},
                      // A cell far from its preview pixel, as a mouse paint changes them.
                      ClusterCase{"ACellAndAFarPixel",
                                  {{1, 20}, {30, 2}, {31, 2}, {30, 3}, {31, 3}},
                                  {{30, 2, 2, 2}, {1, 20, 1, 1}}}),
    [](const ::testing::TestParamInfo<ClusterCase>& param) { return std::string(param.param.name); });

// However many clusters there are, a page told to keep them all apart.
constexpr std::size_t everyClusterApart = SIZE_MAX;

// Rows that differ almost all along (a fill, a mirror) are passed over many
// pixels at a time; the runs found must still be those a pixel-by-pixel
// look finds. Each row here is ten rows from the next, so each run of a row
// is a rectangle of its own, one row high.
TEST(PresentedPage, RowsThatDifferAlmostEverywhereGiveTheRunsOfAPixelByPixelLook) {
    constexpr int pageWidth = 640;
    constexpr int pageHeight = 350;
    constexpr int rowsApart = 10;
    std::mt19937 random(28);
    for (int page = 0; page < 40; ++page) {
        PresentedBlank p(pageWidth, pageHeight, everyClusterApart);
        std::vector<std::uint8_t>& pixels = p.page;
        // The touched area starts and ends anywhere on the row.
        const int left = static_cast<int>(random() % 40);
        const int right = pageWidth - 1 - static_cast<int>(random() % 40);
        p.touched.add(left, 0, right, pageHeight - 1, pageWidth, pageHeight);
        std::vector<PixelRect> expected;
        for (int y = 0; y < pageHeight; y += rowsApart) {
            std::uint8_t* row = pixels.data() + y * pageWidth;
            // Differing everywhere but for gaps of equal pixels: a grid line
            // every fifth pixel; gaps of 7 to 10 (around the joining
            // distance) anywhere; gaps of any length where a stretch of 32
            // pixels from the run's start ends, give or take a few.
            const int kind = static_cast<int>(random() % 4);
            for (int x = 0; x < pageWidth; ++x) row[x] = 1;
            if (kind == 0) {
                for (int x = 0; x < pageWidth; x += 5) row[x] = 0;
            } else if (kind == 1 || kind == 2) {
                const int gaps = 1 + static_cast<int>(random() % 6);
                for (int g = 0; g < gaps; ++g) {
                    const int length = kind == 1 ? 7 + static_cast<int>(random() % 4) : static_cast<int>(random() % 40);
                    const int at = kind == 1 ? static_cast<int>(random() % pageWidth)
                                             : left + 1 + 32 * static_cast<int>(random() % 20) +
                                                   static_cast<int>(random() % 7) - 3;
                    for (int x = std::max(at, 0); x < std::min(at + length, pageWidth); ++x) row[x] = 0;
                }
            } else {
                for (int x = 0; x < pageWidth; ++x) row[x] = random() % 3 == 0 ? 0 : 1;
            }
            // The runs within the touched area, pixel by pixel.
            int first = -1;
            int last = -1;
            for (int x = left; x <= right; ++x) {
                if (row[x] == 0) continue;
                if (first >= 0 && x - last > 8) {
                    expected.push_back({first, y, last - first + 1, 1});
                    first = -1;
                }
                if (first < 0) first = x;
                last = x;
            }
            if (first >= 0) expected.push_back({first, y, last - first + 1, 1});
        }
        std::sort(expected.begin(), expected.end(), before);
        ASSERT_EQ(p.sortedUpdate(), expected) << "page " << page << ", touched from " << left << " to " << right;
    }
}

// The clusters worked out the plain way, pixel by pixel, each run joined to
// every rectangle near it and the joined one again to every rectangle near
// it, until none is: what the page must find however it goes about it.
std::vector<PixelRect> plainClusters(const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& was,
                                     int pageWidth, PixelRect rect) {
    struct Growing {
        int left, right, top, lastRow;
    };
    std::vector<Growing> growing;
    std::vector<PixelRect> found;
    const auto close = [&](std::size_t i) {
        const Growing g = growing[i];
        found.push_back({g.left, g.top, g.right - g.left + 1, g.lastRow - g.top + 1});
        growing.erase(growing.begin() + static_cast<std::ptrdiff_t>(i));
    };
    const auto take = [&](int left, int right, int y) {
        Growing joined{left, right, y, y};
        for (std::size_t i = 0; i < growing.size();) {
            if (joined.left <= growing[i].right + 8 && growing[i].left <= joined.right + 8) {
                joined = {std::min(joined.left, growing[i].left), std::max(joined.right, growing[i].right),
                          std::min(joined.top, growing[i].top), y};
                growing.erase(growing.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        growing.push_back(joined);
    };
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (std::size_t i = growing.size(); i-- > 0;) {
            if (y - growing[i].lastRow > 8) close(i);
        }
        int first = -1;
        int last = -1;
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const auto at = static_cast<std::size_t>(y * pageWidth + x);
            if (now[at] == was[at]) continue;
            if (first >= 0 && x - last > 8) {
                take(first, last, y);
                first = -1;
            }
            if (first < 0) first = x;
            last = x;
        }
        if (first >= 0) take(first, last, y);
    }
    while (!growing.empty()) close(growing.size() - 1);
    return found;
}

// Changes scattered over a page as editing scatters them (cells of a
// mirrored sprite, a line, dots), each page checked against the plain way;
// and, as a host's page keeps no more than a handful apart, covered and
// taken as presented.
TEST(PresentedPage, ScatteredChangesGiveTheClustersOfThePlainWay) {
    constexpr int pageWidth = 640;
    constexpr int pageHeight = 350;
    std::mt19937 random(24);
    for (int page = 0; page < 60; ++page) {
        PresentedBlank p(pageWidth, pageHeight, everyClusterApart);
        PresentedBlank few(pageWidth, pageHeight);
        std::vector<std::uint8_t>& pixels = p.page;
        const std::vector<std::uint8_t> shown = pixels;
        // Boxes of 1 to 12 pixels, a few to a few hundred of them.
        const int boxes = 1 + static_cast<int>(random() % (page % 3 == 0 ? 6 : 400));
        for (int b = 0; b < boxes; ++b) {
            const int w = 1 + static_cast<int>(random() % 12);
            const int h = 1 + static_cast<int>(random() % 12);
            const int x = static_cast<int>(random() % (pageWidth - w));
            const int y = static_cast<int>(random() % (pageHeight - h));
            for (int yy = y; yy < y + h; ++yy) {
                for (int xx = x; xx < x + w; ++xx) pixels[static_cast<std::size_t>(yy * pageWidth + xx)] = 5;
            }
        }
        const PixelRect area{static_cast<int>(random() % 50), static_cast<int>(random() % 50),
                             pageWidth - 50 - static_cast<int>(random() % 50),
                             pageHeight - 50 - static_cast<int>(random() % 50)};
        p.touched.add(area.x, area.y, area.x + area.width - 1, area.y + area.height - 1, pageWidth, pageHeight);
        std::vector<PixelRect> expected = plainClusters(pixels, shown, pageWidth, area);
        std::sort(expected.begin(), expected.end(), before);
        ASSERT_EQ(p.sortedUpdate(), expected) << "page " << page << " with " << boxes << " boxes";
        ASSERT_TRUE(p.update().empty()) << "page " << page << " was not all taken as presented";

        few.page = pixels;
        few.touched = p.touched;
        const std::vector<PixelRect> passed = few.sortedUpdate();
        if (expected.size() <= platform::ChangedArea::maxRects) {
            ASSERT_EQ(passed, expected) << "page " << page;
        }
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                if (pixels[static_cast<std::size_t>(y * pageWidth + x)] == 0) continue;
                ASSERT_TRUE(std::any_of(passed.begin(), passed.end(), [x, y](const PixelRect& r) {
                    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                })) << "page " << page << ": " << x << "," << y << " changed but was not passed on";
            }
        }
        ASSERT_TRUE(few.update().empty()) << "page " << page << " was not all taken as presented";
    }
}

// Dots ten rows apart, each a cluster of its own: past the handful a host
// keeps apart, the rest of the area is one rectangle around its dots.
TEST(PresentedPage, PastAHandfulOfClustersTheRestIsOneRectangle) {
    constexpr int dots = 12;
    PresentedBlank p(width, 10 * dots);
    for (int k = 0; k < dots; ++k) p.page[static_cast<std::size_t>(10 * k * width + 5)] = 3;
    p.touched.add(0, 0, width - 1, 10 * dots - 1, width, 10 * dots);
    std::vector<PixelRect> expected;
    const int apart = static_cast<int>(platform::ChangedArea::maxRects) + 1;
    for (int k = 0; k < apart; ++k) expected.push_back({5, 10 * k, 1, 1});
    expected.push_back({5, 10 * apart, 1, 10 * (dots - 1 - apart) + 1});
    EXPECT_EQ(p.sortedUpdate(), expected);
    EXPECT_TRUE(p.update().empty());
}

// Rows alike as drawn but not as shown differ in other places, however
// much alike the rows of a box make them look.
TEST(PresentedPage, RowsAlikeAsDrawnButNotAsShownKeepTheirOwnDifferences) {
    PresentedBlank p;
    p.page[3 * width + 10] = 1;
    p.page[4 * width + 30] = 1;
    for (int y = 14; y < 18; ++y) p.page[static_cast<std::size_t>(y * width + 2)] = 4;
    p.touched.add(0, 0, width - 1, height - 1, width, height);
    p.update();
    std::fill(p.page.begin(), p.page.end(), std::uint8_t{0});
    p.touched.add(0, 0, width - 1, height - 1, width, height);
    const std::vector<PixelRect> expected{{10, 3, 1, 1}, {30, 4, 1, 1}, {2, 14, 1, 4}};
    std::vector<PixelRect> sorted = expected;
    std::sort(sorted.begin(), sorted.end(), before);
    EXPECT_EQ(p.sortedUpdate(), sorted);
}

TEST(PresentedPage, DifferencesOutsideTheTouchedAreaWaitUntilTouched) {
    PresentedBlank p;
    p.page[5 * width + 5] = 1;
    p.page[5 * width + 30] = 2;
    p.touched.add(0, 0, 9, 9, width, height);
    const auto first = p.update();
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0].x, 5);

    p.touched.clear();
    p.touched.add(20, 0, 39, 9, width, height);
    const auto second = p.update();
    ASSERT_EQ(second.size(), 1U);
    EXPECT_EQ(second[0].x, 30);
}

}  // namespace
}  // namespace morv::devices
