// The mouse driver of the machine: it answers the register interface of the
// published PC mouse driver (functions 0, 1, 2, 3, 7 and 8) from the pointer
// position and buttons that the host reports.
//
// The driver keeps the pointer within its limits the moment a position or a
// limit arrives, and keeps the visibility counter that decides whether the
// host draws the pointer over the presented frame. It never draws into the
// display pages, so captures and exclusive-or placement never see it.
#pragma once

#include <cstdint>
#include <functional>

namespace morv::platform {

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

    // The pixel size of the current screen mode: reset restores limits to it.
    void setScreenSize(int width, int height);

    bool pointerVisible() const { return visibility_ >= 0; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool devicePresent() const { return devicePresent_; }

    // Test benches watch the requests: called with the words as they came in
    // and as they go back.
    using Observer = std::function<void(const MouseRegisters& in, const MouseRegisters& out)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void answer(MouseRegisters& registers);
    void reset();
    void clampToLimits();

    bool devicePresent_;
    int screenWidth_ = 640;
    int screenHeight_ = 350;
    int rawX_ = 0;
    int rawY_ = 0;
    int x_ = 0;
    int y_ = 0;
    bool left_ = false;
    bool right_ = false;
    int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 349;
    // The published driver's hide counter: 0 shows the pointer, each hide
    // takes one off, each show adds one back but never above 0.
    int visibility_ = -1;
    Observer observer_;
};

}  // namespace morv::platform
