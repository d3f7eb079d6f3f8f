/*
 * Checks mouse requests at two levels: through a gateway joined to a whole machine, and straight
 * on a driver. A request is four register words, with the function number in ax, and the driver
 * writes its answer into the same words. Functions 0 to 3 reset, show, hide and read, while 7 and
 * 8 set the horizontal and vertical limits. Host events change the driver's state at once but also
 * leave unread states behind, which function 3 hands out one per call, oldest first. So the order
 * of events, limits and reads decides what a test sees.
 */
#include "devices/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "devices/machine.h"
#include "platform/headless/headless_host.h"

namespace morv::devices {
namespace {

using devices::MouseRegisters;

// The order of the members matters: the machine is built on the host, so the host has to come
// first and go last.
class MouseTest : public ::testing::Test {
protected:
    platform::HeadlessHost host;
    Machine machine{host};
    MouseGateway gateway;
    std::vector<MouseRegisters> requests;

    void SetUp() override {
        // Records the words as they were sent, and ignores the answer, so that the tests can
        // compare what the gateway passes on.
        machine.mouseDriver().setObserver(
            [this](const MouseRegisters& in, const MouseRegisters&) { requests.push_back(in); });
        machine.screen().setScreenMode(9);
    }
};

// Five calls make six requests, as the limits need one for each direction. The arguments come as
// left, top, right, bottom and are regrouped: 150 and 596 go with function 7, 50 and 291 with
// function 8. Building the gateway sends nothing itself.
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
    // A button is held down so that a read which did reach the driver would show it.
    machine.mouseDriver().buttonChanged(0, true);
    mouseReadState(gateway, state);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(state.left, 0);  // the words came back as they went: no button
    // A driver that is present answers a reset with -1, so any other value means that none
    // answered.
    EXPECT_NE(mouseReset(gateway), -1);
}

// A pressed button reads as -1 and a released one as 0. The driver keeps its state from case to
// case, so the third case changes two buttons and leaves a state in between with neither down.
TEST_F(MouseTest, ReadStateButtonsAsTruthWords) {
    struct Case {
        bool left, right;
        std::int16_t wantLeft, wantRight;
    };
    buildMouseGateway(gateway, machine);
    for (const Case c :
         {Case{false, false, 0, 0}, Case{true, false, -1, 0}, Case{false, true, 0, -1}, Case{true, true, -1, -1}}) {
        machine.mouseDriver().buttonChanged(0, c.left);
        machine.mouseDriver().buttonChanged(1, c.right);
        MouseState state;
        // The states on the way (one button changed, not yet the other) come first.
        do {
            // Reads at least once, since the first case changes nothing and has no unread state,
            // and then goes on until the newest state has been taken.
            mouseReadState(gateway, state);
        } while (machine.mouseDriver().unreadStates() > 0);
        EXPECT_EQ(state.left, c.wantLeft);
        EXPECT_EQ(state.right, c.wantRight);
    }
}

TEST(MouseDriverTest, BitsAboveTheTwoButtonsChangeNothing) {
    MouseDriver driver;
    MouseRegisters r{3, 0, 0, 0};
    driver.buttonChanged(2, true);  // a third button
    driver.request(r);
    EXPECT_EQ(r.bx, 0);
}

// The narrow limits and the shown pointer are set up first, so that the reset has something to
// undo. Afterwards x runs up to 639 again, and a move to (1000, -20) ends at (639, 0).
TEST(MouseDriverTest, ResetAnswersPresenceHidesThePointerAndRestoresFullLimits) {
    MouseDriver driver;
    driver.setScreen(9, 640, 350);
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

    // A driver built as absent leaves ax at the 0 it was sent, which is how a caller tells that
    // there is no mouse.
    MouseDriver absent(false);
    MouseRegisters none{0, 0, 0, 0};
    absent.request(none);
    EXPECT_EQ(none.ax, 0);
}

// The bounds 200 and 150 are taken as 150 to 200. The pointer at (500, 300) is pulled to 200 by
// the first request and to 100 by the second, without a move in between; a later move to (10, 10)
// stops at the lower bounds (150, 50).
TEST(MouseDriverTest, LimitsClampAtOnceAndAcceptReversedBounds) {
    MouseDriver driver;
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

// Two hides and one show leave one hide open, so the pointer stays hidden until a second show.
TEST(MouseDriverTest, VisibilityCounterPairsHidesWithShows) {
    MouseDriver driver;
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
    // If this extra show were counted, the single hide after it would leave the pointer visible.
    call(1);  // never above shown
    call(2);
    EXPECT_FALSE(driver.pointerVisible());
}

// What successive reads of function 3 report after the host's events, for
// events that arrive between two reads.
struct ReadCase {
    const char* name;
    std::vector<std::function<void(MouseDriver&)>> events;
    std::vector<MouseRegisters> reads;  // bx, cx, dx of each read (ax = 3)
};

// Takes the next unread state from the driver, or the present state when none is left, so calling
// it changes what the next call returns.
MouseRegisters read3(MouseDriver& driver) {
    MouseRegisters r{3, 0, 0, 0};
    driver.request(r);
    return r;
}

// In bx, 1 is the left button and 2 the right. A tap made between two reads must still show as
// pressed once, then as released. Positions passed with a button down are kept one by one, so a
// stroke loses no point, while moves without a button replace one another: (1, 1), (2, 2), (3, 3)
// read as (3, 3). Reads beyond the last event repeat the final state.
TEST(MouseDriverTest, ReadsSeeEveryPressAndEveryPositionOfAStroke) {
    const auto move = [](int x, int y) { return [x, y](MouseDriver& d) { d.pointerMovedTo(x, y); }; };
    const auto left = [](bool down) { return [down](MouseDriver& d) { d.buttonChanged(0, down); }; };
    const auto right = [](bool down) { return [down](MouseDriver& d) { d.buttonChanged(1, down); }; };
    const std::vector<ReadCase> cases{
        {"a tap: press and release before a read",
         {move(10, 20), left(true), left(false)},
         {{3, 1, 10, 20}, {3, 0, 10, 20}, {3, 0, 10, 20}}},
        {"a right tap", {move(5, 6), right(true), right(false)}, {{3, 2, 5, 6}, {3, 0, 5, 6}}},
        {"a fast stroke: every position with the button down",
         {move(1, 1), left(true), move(2, 1), move(3, 1), move(4, 2), left(false)},
         {{3, 1, 1, 1}, {3, 1, 2, 1}, {3, 1, 3, 1}, {3, 1, 4, 2}, {3, 0, 4, 2}, {3, 0, 4, 2}}},
        {"moves without a button: only the newest", {move(1, 1), move(2, 2), move(3, 3)}, {{3, 0, 3, 3}, {3, 0, 3, 3}}},
        {"no events: the state as it is", {}, {{3, 0, 0, 0}}},
    };
    for (const ReadCase& c : cases) {
        MouseDriver driver;
        // The events all happen before the first read, which is what makes the driver keep them.
        for (const auto& event : c.events) event(driver);
        std::vector<MouseRegisters> got;
        for (std::size_t i = 0; i < c.reads.size(); ++i) got.push_back(read3(driver));
        EXPECT_EQ(got, c.reads) << c.name;
    }
}

// With the button down the 10,000 moves would otherwise leave as many unread states. Even with the
// bound reached, the next read still reports the button as down. After the reset a read gives the
// driver's present position, not an old one.
TEST(MouseDriverTest, UnreadStatesAreBoundedAndResetForgetsThem) {
    MouseDriver driver;
    driver.buttonChanged(0, true);
    for (int i = 0; i < 10'000; ++i) driver.pointerMovedTo(i % 600, 0);
    EXPECT_LE(driver.unreadStates(), 4096u);
    EXPECT_EQ(read3(driver).bx, 1);
    MouseRegisters reset{0, 0, 0, 0};
    driver.request(reset);
    EXPECT_EQ(driver.unreadStates(), 0u);
    EXPECT_EQ(read3(driver).cx, driver.x());
}

// Two states are waiting, the press at (0, 0) and the move to (500, 300). Limits set afterwards
// must reach both, or a read would report a position outside them: x becomes 150 and 200, and the
// second y becomes 100.
TEST(MouseDriverTest, NewLimitsClampTheUnreadPositionsToo) {
    MouseDriver driver;
    driver.buttonChanged(0, true);
    driver.pointerMovedTo(500, 300);
    MouseRegisters h{7, 0, 150, 200};
    driver.request(h);
    MouseRegisters v{8, 0, 50, 100};
    driver.request(v);
    const MouseRegisters first = read3(driver);
    EXPECT_EQ(first.cx, 150);  // the press at (0, 0), clamped
    const MouseRegisters second = read3(driver);
    EXPECT_EQ(second.cx, 200);
    EXPECT_EQ(second.dx, 100);
}

// The reset ties the pointer to mode 9, which was set just before it. Having been shown is not
// enough: the page and the mode asked about must match too.
TEST(MouseDriverTest, ThePointerShowsOnlyOnPageZeroOfTheModeItWasResetIn) {
    MouseDriver driver;
    driver.setScreen(9, 640, 350);
    MouseRegisters reset{0, 0, 0, 0};
    driver.request(reset);
    MouseRegisters show{1, 0, 0, 0};
    driver.request(show);
    EXPECT_TRUE(driver.pointerShownOn(9, 0));
    EXPECT_FALSE(driver.pointerShownOn(9, 1)) << "a dialog on page 1";
    EXPECT_FALSE(driver.pointerShownOn(13, 0)) << "the farewell's mode";
}

}  // namespace
}  // namespace morv::devices
