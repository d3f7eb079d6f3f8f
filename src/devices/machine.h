// The old PC as the editor sees it: display, keyboard with key trapping,
// mouse channel, clock and bell, put together over one platform::Host.
//
// The machine is where host events arrive. A key-down is recognised the
// moment the host delivers it: trapped (and withheld) or queued. The host
// delivers only when the machine lets it (pollInput before every change of
// trapping state, inside every wait, and when the program polls an empty
// queue), so a press is always judged by the trapping state of its moment.
#pragma once

#include <cstdint>
#include <functional>

#include "devices/input_pump.h"
#include "devices/key_trap.h"
#include "devices/keyboard.h"
#include "devices/mouse_driver.h"
#include "devices/presented_page.h"
#include "devices/screen.h"
#include "platform/host.h"

namespace morv::devices {

class Machine final : public InputPump, private platform::EventSink {
public:
    explicit Machine(platform::Host& host);

    Screen& screen() { return screen_; }
    Keyboard& keyboard() { return keyboard_; }
    KeyTrap& keyTrap() { return keyTrap_; }

    MouseDriver& mouseDriver() { return mouse_; }
    const MouseDriver& mouseDriver() const { return mouse_; }

    // One mouse driver request, the way the mouse gateway reaches the driver.
    void mouseRequest(MouseRegisters& registers);

    // What closing the window means is the program's business: the handler
    // runs once per request, after the delivery that brought it.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    // InputPump
    void pollInput() override;
    void waitForInput(std::chrono::milliseconds limit) override;
    void idle() override;
    std::int64_t nowMs() override { return host_.nowMs(); }
    std::uint64_t keyDownCount() const override { return keyDowns_; }

    // Shows the picture if it, the pointer or the caret changed since it was
    // last shown.
    void presentIfChanged();
    // The pointer as the display shows it now.
    platform::PointerView pointerView() const;

    // A mark over the visible page (none: not shown); shown at the next present.
    void setMark(const platform::MarkView& mark) { mark_ = mark; }
    // What shows under and around a part of the page; shown at the next present.
    void setBackdrop(const platform::BackdropView& backdrop) { backdrop_ = backdrop; }

private:
    // EventSink: called by the host while it delivers.
    void onKey(const platform::KeyEvent& event) override;
    void onPointerMoved(int x, int y) override;
    void onButton(int button, bool down) override;
    void onCloseRequested() override { closeRequested_ = true; }

    void afterDelivery();

    platform::Host& host_;
    Screen screen_;
    KeyTrap keyTrap_;
    Keyboard keyboard_;
    MouseDriver mouse_;
    PresentedPage presented_;
    std::uint64_t keyDowns_ = 0;
    std::size_t unreadAfterIdle_ = 0;  // mouse states unread when the last idle ended
    std::uint64_t presentedChange_ = ~std::uint64_t{0};
    platform::PointerView presentedPointer_;
    platform::CaretView presentedCaret_;
    platform::MarkView mark_;
    platform::MarkView presentedMark_;
    platform::BackdropView backdrop_;
    platform::BackdropView presentedBackdrop_;
    bool closeRequested_ = false;
    std::function<void()> closeHandler_;
};

}  // namespace morv::devices
