// The machine beneath the device services: a paletted frame to show, a
// keyboard that reports PC scan codes, a pointing device, a clock and a bell.
//
// Two hosts implement it: the SDL host (a real window) and the headless host
// (tests, scripted input). Nothing above this interface knows which one runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>

namespace morv::platform {

class MouseDriver;

// One palette entry with 6-bit components (0..63), as the display adapter keeps it.
struct Rgb6 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 256>;

// The visible page as the display adapter would send it to the monitor.
struct FrameView {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;  // one attribute per pixel, row by row
    const Palette* palette = nullptr;
};

// Modifier keys held when a key event happened.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

// A key going down or up, in PC scan-code set 1 terms. `character` is what a
// key-down types (ASCII, Ctrl+letter 1..26, Latin-1), 0 when it types nothing.
// A character that arrives without a key (a letter composed by the input
// method) comes as a key-down with scanCode 0.
struct KeyEvent {
    std::uint8_t scanCode = 0;
    bool extended = false;  // the 0xE0 prefix: separate cursor and editing keys
    bool down = true;
    bool repeat = false;
    KeyModifiers modifiers;
    std::uint8_t character = 0;
};

// Where the events of a host go. The device layer implements it: a key-down
// is recognised (trapped or queued) the moment the host delivers it.
class EventSink {
public:
    virtual void onKey(const KeyEvent& event) = 0;
    // The pointer moved to (x, y) in the pixels of the shown frame; the values
    // may lie outside the frame (over the letterbox, or while dragging outside).
    virtual void onPointerMoved(int x, int y) = 0;
    virtual void onButton(int button, bool down) = 0;  // 0 = left, 1 = right
    // The user asked the window manager to close the window.
    virtual void onCloseRequested() = 0;

protected:
    ~EventSink() = default;
};

class Host {
public:
    virtual ~Host() = default;

    // The visible picture changed. The host keeps a copy; it shows it at once
    // unless it showed one less than a refresh interval ago, in which case it
    // shows the newest copy as soon as the interval has passed.
    virtual void present(const FrameView& frame) = 0;

    // Delivers the events that have arrived to `sink`, without waiting.
    virtual void pollEvents(EventSink& sink) = 0;

    // Waits until at least one event has arrived or `limit` has passed, then
    // delivers what has arrived. Used by timed and untimed waits for a key;
    // `kNoLimit` waits as long as it takes (a host may still return early,
    // callers loop on their own condition).
    static constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();
    virtual void waitEvents(EventSink& sink, std::chrono::milliseconds limit) = 0;

    // The program polls and nothing is pending: give the processor back for a
    // moment (at most a millisecond or two), delivering whatever arrives.
    virtual void idle(EventSink& sink) = 0;

    // Monotonic time in milliseconds.
    virtual std::int64_t nowMs() = 0;

    // Sounds the console bell once; silent where there is no audio device.
    virtual void beep() = 0;

    // The mouse driver of this machine (position, buttons, limits, pointer).
    virtual MouseDriver& mouseDriver() = 0;
};

}  // namespace morv::platform
