#include "platform/window_geometry.h"

#include <gtest/gtest.h>

namespace morv::platform {
namespace {

struct LetterboxCase {
    int width;
    int height;
    PixelRect expected;
};

TEST(Letterbox, LargestCentredFourByThree) {
    const LetterboxCase cases[] = {
        {960, 720, {0, 0, 960, 720}},    // exactly 4:3
        {1000, 700, {33, 0, 933, 700}},  // wide: bars left and right
        {800, 800, {0, 100, 800, 600}},  // tall: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},
        {641, 481, {0, 0, 641, 480}},
        {1, 1, {0, 0, 1, 0}},
        {0, 0, {}},
        {-5, 100, {}},
    };
    for (const LetterboxCase& c : cases) {
        EXPECT_EQ(letterbox(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

TEST(Letterbox, AlwaysInsideTheWindowAndCentred) {
    for (int w = 1; w <= 400; w += 7) {
        for (int h = 1; h <= 400; h += 11) {
            const PixelRect r = letterbox(w, h);
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.width, w);
            ASSERT_LE(r.y + r.height, h);
            ASSERT_TRUE(r.width == w || r.height == h) << w << "x" << h;  // fills one way
            ASSERT_LE(std::abs((w - r.width) - 2 * r.x), 1);
            ASSERT_LE(std::abs((h - r.height) - 2 * r.y), 1);
            ASSERT_LE(std::abs(r.width * 3 - r.height * 4), 4) << w << "x" << h;
        }
    }
}

struct MappingCase {
    int windowX;
    int windowY;
    PixelPoint expected;
};

TEST(WindowToFrame, MapsThroughThePicture) {
    // Mode 9 in a 1000 by 700 window: the picture is 933 by 700 from x 33.
    const PixelRect picture = letterbox(1000, 700);
    const MappingCase cases[] = {
        {33, 0, {0, 0}},         {33 + 932, 699, {639, 349}}, {33 + 465, 350, {319, 175}}, {33 + 466, 350, {320, 175}},
        {32, 0, {-1, 0}},                               // the first column of the left bar
        {0, 0, {-23, 0}},                               // the far left of the bar
        {33 + 933, 0, {640, 0}},                        // just past the picture on the right
        {999, 0, {662, 0}},      {100, -10, {46, -5}},  // dragged above the window
        {100, 710, {46, 355}},                          // dragged below it
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(windowToFrame(picture, 640, 350, c.windowX, c.windowY), c.expected)
            << "window " << c.windowX << "," << c.windowY;
    }
}

TEST(WindowToFrame, EveryFramePixelIsReachedInOrder) {
    // Scaled up, every frame column and row lies under some window pixel,
    // and moving right or down never moves the frame pixel back.
    for (const auto& [fw, fh] : {std::pair{640, 350}, std::pair{640, 480}, std::pair{320, 200}}) {
        const PixelRect picture = letterbox(1000, 700);
        int expectedX = 0;
        for (int x = picture.x; x < picture.x + picture.width; ++x) {
            const int fx = windowToFrame(picture, fw, fh, x, picture.y).x;
            ASSERT_TRUE(fx == expectedX || fx == expectedX - 1) << "window x " << x;
            expectedX = fx + 1;
        }
        EXPECT_EQ(expectedX, fw);
        int expectedY = 0;
        for (int y = picture.y; y < picture.y + picture.height; ++y) {
            const int fy = windowToFrame(picture, fw, fh, picture.x, y).y;
            ASSERT_TRUE(fy == expectedY || fy == expectedY - 1) << "window y " << y;
            expectedY = fy + 1;
        }
        EXPECT_EQ(expectedY, fh);
    }
}

TEST(WindowToFrame, AnEmptyPictureMapsToTheOrigin) {
    EXPECT_EQ(windowToFrame(PixelRect{}, 640, 350, 10, 10), (PixelPoint{0, 0}));
}

}  // namespace
}  // namespace morv::platform
