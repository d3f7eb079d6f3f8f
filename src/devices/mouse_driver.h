// The mouse driver of the machine: it answers the register interface of the
// published PC mouse driver (functions 0, 1, 2, 3, 7 and 8) from the pointer
// positions and buttons that the host reports.
//
// The driver keeps the pointer within its limits the moment a position or a
// limit arrives, and keeps the visibility counter that decides whether the
// pointer is drawn over the presented frame. It never draws into the display
// pages, so captures and exclusive-or placement never see it.
//
// On a PC the program polls the driver far faster than a mouse reports, so
// it sees every position and every press. Here several reports can arrive
// between two reads, so the driver keeps the states that the program has not
// read yet and lets each read of function 3 take the oldest: a press and its
// release in one batch (a touchpad's tap) report the button down once, and
// every position of a stroke reaches the painting routine. Positions with no
// button down are joined, since only the newest of them matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace morv::devices {

// The four 16-bit words of one request, named after the registers they carry.
struct MouseRegisters {
    std::int16_t ax = 0;
    std::int16_t bx = 0;
    std::int16_t cx = 0;
    std::int16_t dx = 0;
    friend bool operator==(const MouseRegisters&, const MouseRegisters&) = default;
};

class MouseDriver {
public:
    explicit MouseDriver(bool devicePresent = true) : devicePresent_(devicePresent) {}

    // One request: the registers are read and replaced as the function says.
    void request(MouseRegisters& registers);

    // What the host reports. Coordinates are pixels of the shown frame and may
    // lie anywhere; the driver clamps them to its limits.
    void pointerMovedTo(int x, int y);
    void buttonChanged(int button, bool down);

    // The screen mode in force and its pixel size: a reset takes the limits
    // from it, and the pointer shows only in the mode it was reset in.
    void setScreen(int mode, int width, int height);

    // The mode and the page the display shows. The pointer belongs to page 0
    // of the mode the driver was reset in: while another page or mode shows
    // (a dialog, another screen) presses are not kept for the program, and
    // those it had not read are dropped when the pointer's page goes and when
    // it comes back, so a click on a dialog never paints the editor's page.
    // The buttons held stay held.
    void setDisplayed(int mode, int visiblePage);

    bool pointerVisible() const { return visibility_ >= 0; }
    // Whether the pointer appears on a display showing `visiblePage` of
    // `mode`: the driver draws on page 0 of the mode it was reset in.
    bool pointerShownOn(int mode, int visiblePage) const {
        return pointerVisible() && mode == resetMode_ && visiblePage == 0;
    }
    // The newest position, where the pointer is drawn.
    int x() const { return now_.x; }
    int y() const { return now_.y; }
    bool devicePresent() const { return devicePresent_; }
    // States reported but not yet read by function 3.
    std::size_t unreadStates() const { return unread_.size(); }

    // Test benches watch the requests: called with the words as they came in
    // and as they go back.
    using Observer = std::function<void(const MouseRegisters& in, const MouseRegisters& out)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    struct State {
        int x = 0;
        int y = 0;
        int rawX = 0;
        int rawY = 0;
        std::uint8_t buttons = 0;  // bit 0 left, bit 1 right
    };

    void answer(MouseRegisters& registers);
    void reset();
    void report();
    State readState();
    void clamp(State& state) const;

    // More unread states than this are not kept: the oldest go first. A
    // program that stops reading cannot make the driver grow without bound.
    static constexpr std::size_t maxUnread = 4096;

    bool devicePresent_;
    int screenMode_ = 0;
    int resetMode_ = -1;
    int screenWidth_ = 640;
    int screenHeight_ = 350;
    State now_;
    std::deque<State> unread_;
    int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 349;
    // The published driver's hide counter: 0 shows the pointer, each hide
    // takes one off, each show adds one back but never above 0.
    int visibility_ = -1;
    bool onPointersPage_ = true;  // until the display says otherwise
    Observer observer_;
};

}  // namespace morv::devices
