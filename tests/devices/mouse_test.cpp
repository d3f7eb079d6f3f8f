#include "devices/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/machine.h"
#include "platform/headless_host.h"

namespace morv::devices {
namespace {

using platform::MouseRegisters;

class MouseTest : public ::testing::Test {
protected:
    platform::HeadlessHost host;
    Machine machine{host};
    MouseGateway gateway;
    std::vector<MouseRegisters> requests;

    void SetUp() override {
        host.mouseDriver().setObserver(
            [this](const MouseRegisters& in, const MouseRegisters&) { requests.push_back(in); });
        machine.screen().setScreenMode(9);
    }
};

TEST_F(MouseTest, EachOperationSendsItsOwnWordsWithZeroInUnusedRegisters) {
    buildMouseGateway(gateway, machine);
    MouseState state;
    mouseReset(gateway);
    mouseShowPointer(gateway);
    mouseHidePointer(gateway);
    mouseReadState(gateway, state);
    mouseSetLimits(gateway, 150, 50, 596, 291);
    const std::vector<MouseRegisters> expected{
        {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {7, 0, 150, 596}, {8, 0, 50, 291},
    };
    EXPECT_EQ(requests, expected);
}

TEST_F(MouseTest, RequestsBeforeTheGatewayIsBuiltReachNoDriver) {
    MouseState state{5, 5, 5, 5};
    host.mouseDriver().buttonChanged(0, true);
    mouseReadState(gateway, state);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(state.left, 0);  // the words came back as they went: no button
    EXPECT_NE(mouseReset(gateway), -1);
}

TEST_F(MouseTest, ReadStateButtonsAsTruthWords) {
    struct Case {
        bool left, right;
        std::int16_t wantLeft, wantRight;
    };
    buildMouseGateway(gateway, machine);
    for (const Case c : {Case{false, false, 0, 0}, Case{true, false, -1, 0}, Case{false, true, 0, -1},
                         Case{true, true, -1, -1}}) {
        host.mouseDriver().buttonChanged(0, c.left);
        host.mouseDriver().buttonChanged(1, c.right);
        MouseState state;
        mouseReadState(gateway, state);
        EXPECT_EQ(state.left, c.wantLeft);
        EXPECT_EQ(state.right, c.wantRight);
    }
}

TEST(MouseDriverTest, BitsAboveTheTwoButtonsChangeNothing) {
    platform::MouseDriver driver;
    MouseRegisters r{3, 0, 0, 0};
    driver.buttonChanged(2, true);  // a third button
    driver.request(r);
    EXPECT_EQ(r.bx, 0);
}

TEST(MouseDriverTest, ResetAnswersPresenceHidesThePointerAndRestoresFullLimits) {
    platform::MouseDriver driver;
    driver.setScreenSize(640, 350);
    MouseRegisters limits{7, 0, 150, 200};
    driver.request(limits);
    MouseRegisters show{1, 0, 0, 0};
    driver.request(show);
    EXPECT_TRUE(driver.pointerVisible());
    MouseRegisters reset{0, 0, 0, 0};
    driver.request(reset);
    EXPECT_EQ(reset.ax, -1);
    EXPECT_FALSE(driver.pointerVisible());
    driver.pointerMovedTo(1000, -20);
    EXPECT_EQ(driver.x(), 639);
    EXPECT_EQ(driver.y(), 0);

    platform::MouseDriver absent(false);
    MouseRegisters none{0, 0, 0, 0};
    absent.request(none);
    EXPECT_EQ(none.ax, 0);
}

TEST(MouseDriverTest, LimitsClampAtOnceAndAcceptReversedBounds) {
    platform::MouseDriver driver;
    driver.pointerMovedTo(500, 300);
    MouseRegisters h{7, 0, 200, 150};  // reversed
    driver.request(h);
    EXPECT_EQ(driver.x(), 200);
    MouseRegisters v{8, 0, 50, 100};
    driver.request(v);
    EXPECT_EQ(driver.y(), 100);
    driver.pointerMovedTo(10, 10);
    EXPECT_EQ(driver.x(), 150);
    EXPECT_EQ(driver.y(), 50);
}

TEST(MouseDriverTest, VisibilityCounterPairsHidesWithShows) {
    platform::MouseDriver driver;
    auto call = [&](std::int16_t f) {
        MouseRegisters r{f, 0, 0, 0};
        driver.request(r);
    };
    call(1);
    EXPECT_TRUE(driver.pointerVisible());
    call(2);
    call(2);
    call(1);
    EXPECT_FALSE(driver.pointerVisible());
    call(1);
    EXPECT_TRUE(driver.pointerVisible());
    call(1);  // never above shown
    call(2);
    EXPECT_FALSE(driver.pointerVisible());
}

}  // namespace
}  // namespace morv::devices
