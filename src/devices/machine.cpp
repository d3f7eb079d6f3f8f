#include "devices/machine.h"

namespace morv::devices {

Machine::Machine(platform::Host& host)
    : host_(host), screen_(host), keyTrap_(*this), keyboard_(*this, screen_), mouse_(host.hasMouse()) {}

void Machine::onKey(const platform::KeyEvent& event) {
    if (event.scanCode != 0) {
        keyboard_.noteHeldShiftKeys(event.modifiers);
    }
    if (!event.down) {
        return;  // key-ups neither queue nor end a wait
    }
    ++keyDowns_;
    if (!keyTrap_.recognise(event)) {
        keyboard_.enqueue(event);
    }
}

void Machine::onPointerMoved(int x, int y) {
    mouse_.setDisplayed(screen_.mode(), screen_.visiblePage());
    mouse_.pointerMovedTo(x, y);
}

void Machine::onButton(int button, bool down) {
    mouse_.setDisplayed(screen_.mode(), screen_.visiblePage());
    mouse_.buttonChanged(button, down);
}

void Machine::afterDelivery() {
    if (!closeRequested_ || !closeHandler_) {
        return;
    }
    // Cleared first: the handler may end the program, and the ending polls
    // input again on its way out.
    closeRequested_ = false;
    closeHandler_();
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
    // The mouse reported states that the program has not read yet, and it
    // has been reading them since it last looked for input: on a PC its
    // polling would meet them at once, so it must not sleep now. A program
    // that does not read the mouse (a dialog waiting for a key) sleeps.
    const std::size_t unread = mouse_.unreadStates();
    if (unread > 0 && unread < unreadAfterIdle_) {
        host_.pollEvents(*this);
    } else {
        host_.idle(*this);
    }
    unreadAfterIdle_ = mouse_.unreadStates();
    afterDelivery();
}

platform::PointerView Machine::pointerView() const {
    if (!mouse_.pointerShownOn(screen_.mode(), screen_.visiblePage())) {
        return {};  // a hidden pointer that moves changes nothing on the screen
    }
    return {true, mouse_.x(), mouse_.y(), platform::PointerShape::arrow};
}

void Machine::presentIfChanged() {
    const platform::PointerView pointer = pointerView();
    const platform::CaretView caret = screen_.caret();
    const bool pictureChanged = screen_.changeCount() != presentedChange_;
    const bool overlaysSame = pointer == presentedPointer_ && caret == presentedCaret_ && mark_ == presentedMark_ &&
                              backdrop_ == presentedBackdrop_;
    if (!pictureChanged && overlaysSame) {
        return;
    }
    presentedChange_ = screen_.changeCount();
    platform::Frame frame = screen_.frame();
    frame.changed = presented_.update(frame.pixels, frame.width, frame.height, screen_.changes(), frame.whole);
    screen_.forgetChanges();
    // The same pixels, as presented: the host shows from them without a copy.
    frame.pixels = presented_.pixels();
    frame.pixelsKeeper = presented_.keeper();
    if (!frame.whole && frame.changed.empty() && overlaysSame) {
        return;  // drawing that left every pixel as it was
    }
    frame.pointer = pointer;
    frame.caret = caret;
    frame.mark = mark_;
    frame.backdrop = backdrop_;
    presentedPointer_ = pointer;
    presentedCaret_ = caret;
    presentedMark_ = mark_;
    presentedBackdrop_ = backdrop_;
    host_.present(frame);
}

void Machine::mouseRequest(MouseRegisters& registers) {
    const ScreenGeometry& g = screen_.geometry();
    if (g.width > 0) {
        mouse_.setScreen(screen_.mode(), g.width, g.height);
        // A reset starts from where the pointer really is: one resting over
        // the window since it appeared has reported nothing, or reported it
        // in the pixels of the screen mode shown then.
        if (registers.ax == 0) {
            if (const std::optional<platform::PixelPoint> p = host_.pointerPosition(g.width, g.height)) {
                mouse_.pointerMovedTo(p->x, p->y);
            }
        }
    }
    mouse_.setDisplayed(screen_.mode(), screen_.visiblePage());
    mouse_.request(registers);
}

}  // namespace morv::devices
