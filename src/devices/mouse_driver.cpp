#include "devices/mouse_driver.h"

#include <algorithm>
#include <utility>

namespace morv::devices {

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
    return a <= b ? std::pair<int, int>{a, b} : std::pair<int, int>{b, a};
}

}  // namespace

void MouseDriver::request(MouseRegisters& registers) {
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
    case Function::showPointer: visibility_ = std::min(visibility_ + 1, 0); break;
    case Function::hidePointer: --visibility_; break;
    case Function::readState: {
        const State s = readState();
        registers.bx = static_cast<std::int16_t>(s.buttons);
        registers.cx = static_cast<std::int16_t>(s.x);
        registers.dx = static_cast<std::int16_t>(s.y);
        break;
    }
    case Function::horizontalLimits:
        std::tie(minX_, maxX_) = ordered(registers.cx, registers.dx);
        clamp(now_);
        for (State& s : unread_) clamp(s);
        break;
    case Function::verticalLimits:
        std::tie(minY_, maxY_) = ordered(registers.cx, registers.dx);
        clamp(now_);
        for (State& s : unread_) clamp(s);
        break;
    default: break;  // functions this machine does not offer change nothing
    }
}

void MouseDriver::reset() {
    visibility_ = -1;
    resetMode_ = screenMode_;
    minX_ = 0;
    maxX_ = screenWidth_ - 1;
    minY_ = 0;
    maxY_ = screenHeight_ - 1;
    unread_.clear();
    clamp(now_);
}

MouseDriver::State MouseDriver::readState() {
    if (unread_.empty()) {
        return now_;
    }
    const State oldest = unread_.front();
    unread_.pop_front();
    return oldest;
}

void MouseDriver::setDisplayed(int mode, int visiblePage) {
    const bool onPointersPage = mode == resetMode_ && visiblePage == 0;
    if (onPointersPage != onPointersPage_) {
        onPointersPage_ = onPointersPage;
        unread_.clear();
    }
}

void MouseDriver::report() {
    if (!onPointersPage_) {
        return;  // a read reports the state as it is now
    }
    // States with no button down paint nothing, so only the newest of a run
    // of them counts: with nothing unread it is what a read reports anyway,
    // and after a release it joins that release.
    if (now_.buttons == 0 && (unread_.empty() || unread_.back().buttons == 0)) {
        if (!unread_.empty()) {
            unread_.back() = now_;
        }
        return;
    }
    if (unread_.size() == maxUnread) {
        unread_.pop_front();
    }
    unread_.push_back(now_);
}

void MouseDriver::pointerMovedTo(int x, int y) {
    now_.rawX = x;
    now_.rawY = y;
    clamp(now_);
    report();
}

void MouseDriver::buttonChanged(int button, bool down) {
    if (button != 0 && button != 1) {
        return;
    }
    const auto bit = static_cast<std::uint8_t>(1u << button);
    const auto buttons = static_cast<std::uint8_t>(down ? now_.buttons | bit : now_.buttons & ~bit);
    if (buttons == now_.buttons) {
        return;
    }
    now_.buttons = buttons;
    report();
}

void MouseDriver::setScreen(int mode, int width, int height) {
    screenMode_ = mode;
    screenWidth_ = width;
    screenHeight_ = height;
}

void MouseDriver::clamp(State& state) const {
    state.x = std::clamp(state.rawX, minX_, maxX_);
    state.y = std::clamp(state.rawY, minY_, maxY_);
}

}  // namespace morv::devices
