#include "devices/machine.h"

namespace morv::devices {

Machine::Machine(platform::Host& host) : host_(host), screen_(host), keyTrap_(*this), keyboard_(*this, screen_) {}

void Machine::onKey(const platform::KeyEvent& event) {
    if (!event.down) {
        return;  // key-ups neither queue nor end a wait
    }
    ++keyDowns_;
    if (!keyTrap_.recognise(event)) {
        keyboard_.enqueue(event);
    }
}

void Machine::onPointerMoved(int x, int y) { host_.mouseDriver().pointerMovedTo(x, y); }

void Machine::onButton(int button, bool down) { host_.mouseDriver().buttonChanged(button, down); }

void Machine::afterDelivery() {
    if (!closeRequested_ || !closeHandler_) {
        return;
    }
    // Cleared first: the handler may end the program, and the ending polls
    // input again on its way out.
    closeRequested_ = false;
    if (!closeHandler_()) {
        closeRequested_ = true;
    }
}

void Machine::pollInput() {
    host_.pollEvents(*this);
    afterDelivery();
}

void Machine::waitForInput(std::chrono::milliseconds limit) {
    presentIfChanged();
    host_.waitEvents(*this, limit);
    afterDelivery();
}

void Machine::idle() {
    presentIfChanged();
    host_.idle(*this);
    afterDelivery();
}

void Machine::presentIfChanged() {
    if (screen_.changeCount() == presentedChange_) {
        return;
    }
    presentedChange_ = screen_.changeCount();
    host_.present(screen_.frame());
}

void Machine::mouseRequest(platform::MouseRegisters& registers) {
    const ScreenGeometry& g = screen_.geometry();
    if (g.width > 0) {
        host_.mouseDriver().setScreenSize(g.width, g.height);
    }
    host_.mouseDriver().request(registers);
}

}  // namespace morv::devices
