/*
 * Answers a request by switching on ax and writing results into the same words. Host reports and
 * limit changes both end in clampToLimits, which works out x_ and y_ afresh from the raw position,
 * so a place cut off by narrow limits comes back when they widen. setScreenSize only stores the
 * size; the limits follow at the next reset.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <utility>

namespace morv::platform {

namespace {

enum class Function : std::int16_t {
    reset = 0,
    showPointer = 1,
    hidePointer = 2,
    readState = 3,
    horizontalLimits = 7,
    verticalLimits = 8,
};

// Limits given with the minimum above the maximum are taken the other way
// round, as the published driver does.
std::pair<int, int> ordered(std::int16_t a, std::int16_t b) {
    // std::clamp needs the lower bound first: 600 and 100 become 100 and 600.
    return a <= b ? std::pair<int, int>{a, b} : std::pair<int, int>{b, a};
}

}  // namespace

void MouseDriver::request(MouseRegisters& registers) {
    // Copied first because answer overwrites the words; the observer also hears requests made with
    // no device, in and out alike.
    const MouseRegisters in = registers;
    answer(registers);
    if (observer_) {
        observer_(in, registers);
    }
}

void MouseDriver::answer(MouseRegisters& registers) {
    if (!devicePresent_) {
        return;  // no driver: nothing answers, the words stay as they were
    }
    switch (static_cast<Function>(registers.ax)) {
    case Function::reset:
        reset();
        registers.ax = -1;
        registers.bx = 2;  // two buttons
        break;
    case Function::showPointer:
        // Two hides from 0 reach -2 and need two shows, while surplus shows at 0 are not saved up.
        visibility_ = std::min(visibility_ + 1, 0);
        break;
    case Function::hidePointer:
        --visibility_;
        break;
    case Function::readState:
        registers.bx = static_cast<std::int16_t>((left_ ? 1 : 0) | (right_ ? 2 : 0));
        registers.cx = static_cast<std::int16_t>(x_);
        registers.dx = static_cast<std::int16_t>(y_);
        break;
    case Function::horizontalLimits:
        std::tie(minX_, maxX_) = ordered(registers.cx, registers.dx);
        clampToLimits();
        break;
    case Function::verticalLimits:
        std::tie(minY_, maxY_) = ordered(registers.cx, registers.dx);
        clampToLimits();
        break;
    default:
        break;  // functions this machine does not offer change nothing
    }
}

void MouseDriver::reset() {
    // Button states and the raw position survive a reset.
    visibility_ = -1;
    minX_ = 0;
    maxX_ = screenWidth_ - 1;
    minY_ = 0;
    maxY_ = screenHeight_ - 1;
    clampToLimits();
}

void MouseDriver::pointerMovedTo(int x, int y) {
    rawX_ = x;
    rawY_ = y;
    clampToLimits();
}

void MouseDriver::buttonChanged(int button, bool down) {
    if (button == 0) {
        left_ = down;
    } else if (button == 1) {
        right_ = down;
    }
}

void MouseDriver::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void MouseDriver::clampToLimits() {
    // Raw x 700 gives 639 under limits 0 to 639, and 700 again once the maximum is 799.
    x_ = std::clamp(rawX_, minX_, maxX_);
    y_ = std::clamp(rawY_, minY_, maxY_);
}

}  // namespace morv::platform
