// The machine beneath the device services: a paletted picture to show, with
// the mouse pointer and a caret drawn over it, a keyboard that reports PC
// scan codes, a pointing device, a clock and a bell.
//
// Three hosts implement it: the SDL host (a real window), the headless host
// (tests, scripted input) and the web host (a canvas in a page). A host keeps
// no device state: the device layer owns the mouse driver, the key trap and
// the pages, and tells the host what to show. Nothing above this interface
// knows which host runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

namespace morv::platform {

// One palette entry with 6-bit components (0..63), as the display adapter keeps it.
struct Rgb6 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 256>;

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

enum class PointerShape {
    arrow,  // white with a black outline, the hot spot at its tip
};

// The mouse pointer as the driver shows it, drawn by the host over the
// picture and never into the pages, so captures never see it.
struct PointerView {
    bool shown = false;
    int x = 0;  // the hot spot, in pixels of the frame
    int y = 0;
    PointerShape shape = PointerShape::arrow;
    friend bool operator==(const PointerView&, const PointerView&) = default;
};

// A box the program marks on the picture, drawn by the host over it (and
// under the pointer) as a checkerboard of black and white pixels, visible
// on every colour, and never into the pages. The editor marks a line's
// first cell with it.
struct MarkView {
    bool shown = false;
    PixelRect box;  // in pixels of the frame
    friend bool operator==(const MarkView&, const MarkView&) = default;
};

// What shows under and around a part of the picture, drawn by the host and
// never into the pages: inside `area` every pixel of attribute 0 shows the
// pattern instead, and so does a ring `margin` pixels wide just outside the
// area's one-pixel border. The editor shows its preview over one, to see
// colour 0 as see-through.
enum class BackdropPattern {
    none,
    checkerboard,   // 4 by 4 squares of attributes 7 and 8
    colourStripes,  // vertical stripes 2 pixels wide of attributes 0 to 15 in turn
};
struct BackdropView {
    BackdropPattern pattern = BackdropPattern::none;
    PixelRect area;
    int margin = 0;
    friend bool operator==(const BackdropView&, const BackdropView&) = default;
};
// The attribute the pattern shows at frame pixel (x, y), counted from the
// outer corner of the ring.
constexpr std::uint8_t backdropAttribute(const BackdropView& b, int x, int y) {
    const int dx = x - (b.area.x - b.margin - 1);
    const int dy = y - (b.area.y - b.margin - 1);
    if (b.pattern == BackdropPattern::checkerboard) {
        return ((dx / 4 + dy / 4) % 2) == 0 ? 7 : 8;
    }
    return static_cast<std::uint8_t>((dx / 2) % 16);
}

// Where typing lands in a line input: a block in the colour of `attribute`
// drawn over the picture, as a PC's text cursor is. The host blinks it,
// caretBlinkMs shown and caretBlinkMs hidden, starting shown whenever the
// caret moves or a key or button is pressed, and shows it steadily once ten
// seconds have passed without one (platform/caret_blink.h).
struct CaretView {
    bool shown = false;
    PixelRect box;
    std::uint8_t attribute = 0;
    friend bool operator==(const CaretView&, const CaretView&) = default;
};

// 16 frames of the display's 70 Hz, as the adapter blinks its cursor.
inline constexpr int caretBlinkMs = 229;

// What the host is asked to show. The spans are valid only during present(),
// unless `pixelsKeeper` keeps the pixels.
struct Frame {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;  // the visible page, one attribute per pixel, row by row
    // When set, the pixels stay where they are while it is held, and as they
    // are until the next present: a host may show from them instead of from
    // a copy of its own.
    std::shared_ptr<const void> pixelsKeeper;
    const Palette* palette = nullptr;
    // What changed since the previous present: `whole` after a mode change, a
    // page flip or a palette change, and at the first present; otherwise the
    // rectangles of the frame whose pixels changed, none when only the pointer
    // or the caret did.
    bool whole = true;
    std::span<const PixelRect> changed;
    PointerView pointer;
    CaretView caret;
    MarkView mark;
    BackdropView backdrop;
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
    // may lie outside the frame (over the letterbox, or while dragging
    // outside). Every position the window system reports is delivered, in order.
    virtual void onPointerMoved(int x, int y) = 0;
    // Every press and release, in order with the moves.
    virtual void onButton(int button, bool down) = 0;  // 0 = left, 1 = right
    // The user asked the window manager to close the window.
    virtual void onCloseRequested() = 0;

protected:
    ~EventSink() = default;
};

// A host that could not start (no display, no window) throws this from its
// constructor. Not a program error: the program never ran, and the main says
// why in one line and ends with status 1.
struct HostStartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Host {
public:
    virtual ~Host() = default;

    // The picture changed, or the pointer or the caret over it did. The host
    // shows it at once unless it showed one less than a refresh interval ago;
    // then it shows the newest as soon as the interval has passed.
    virtual void present(const Frame& frame) = 0;

    // Delivers the events that have arrived to `sink`, without waiting.
    virtual void pollEvents(EventSink& sink) = 0;

    // Waits until at least one event has arrived or `limit` has passed, then
    // delivers what has arrived. Used by timed and untimed waits for a key;
    // `noLimit` waits as long as it takes (a host may still return early,
    // callers loop on their own condition).
    static constexpr std::chrono::milliseconds noLimit = std::chrono::milliseconds::max();
    virtual void waitEvents(EventSink& sink, std::chrono::milliseconds limit) = 0;

    // The program polls and nothing is pending: sleep until input arrives or
    // a deadline of the host's own comes (a picture held back by the refresh
    // interval, the caret's blink, the bell's end), delivering what arrives.
    virtual void idle(EventSink& sink) = 0;

    // Monotonic time in milliseconds.
    virtual std::int64_t nowMs() = 0;

    // Sounds the console bell once; silent where there is no audio device.
    virtual void beep() = 0;

    // Whether a pointing device is attached: the mouse driver answers only then.
    virtual bool hasMouse() const = 0;

    // Where the pointer is now, in the pixels of a frame of the given size
    // shown in the window, when the host knows it without a report of its
    // own (a pointer resting over a window that has just appeared, or one
    // whose last report was in the pixels of another screen mode). A host
    // whose reports always arrive in the frame's pixels knows nothing more.
    virtual std::optional<PixelPoint> pointerPosition(int frameWidth, int frameHeight) const {
        (void)frameWidth;
        (void)frameHeight;
        return std::nullopt;
    }
};

}  // namespace morv::platform
