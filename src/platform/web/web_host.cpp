#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/bell_tone.h"
#include "platform/web/dom_key_map.h"
#include "platform/window_geometry.h"

namespace morv::platform::web {

namespace {

// One event of the page's queue, as web_host.js writes it.
struct PageEvent {
    std::int32_t kind = 0;  // 0 none, 1 key, 2 pointer moved, 3 button, 4 the page asks the program to close
    std::int32_t down = 0;
    std::int32_t repeat = 0;
    std::int32_t modifiers = 0;  // bits: 1 shift, 2 ctrl, 4 alt, 8 Num Lock
    std::int32_t x = 0;          // pointer: position in the canvas's box, CSS pixels,
    std::int32_t y = 0;          // and that box's size
    std::int32_t boxWidth = 0;
    std::int32_t boxHeight = 0;
    std::int32_t button = 0;      // 0 left, 1 right
    std::array<char, 32> code{};  // KeyboardEvent.code, UTF-8, zero-terminated
    std::array<char, 32> key{};   // KeyboardEvent.key
};
static_assert(sizeof(PageEvent) == 9 * 4 + 64);

// The page's half of the host (web_host.js keeps its state in Module.morvPage).
// The bodies are JavaScript, which the C++ format would break.
// clang-format off
EM_JS(int, morv_take_event, (PageEvent * out), { return Module.morvPage.takeEvent(out); });
EM_ASYNC_JS(void, morv_wait_for_input, (double limitMs), { await Module.morvPage.waitForInput(limitMs); });
EM_JS(void, morv_put_picture, (const std::uint32_t* rgba, int width, int height, const PixelRect* rects, int count),
      { Module.morvPage.putPicture(rgba, width, height, rects, count); });
EM_JS(void, morv_clear_canvas, (), { Module.morvPage.clearCanvas(); });
EM_JS(void, morv_forget_input, (), { Module.morvPage.forgetInput(); });
EM_JS(void, morv_ring_bell, (int frequencyHz, int durationMs, double gain),
      { Module.morvPage.ringBell(frequencyHz, durationMs, gain); });
EM_JS(void, morv_input_wanted, (int pointerShown, int lineRead),
      { Module.morvPage.inputWanted(pointerShown !== 0, lineRead !== 0); });
// clang-format on

static_assert(sizeof(PixelRect) == 4 * sizeof(int), "the page reads rectangles as four ints");

std::string_view textOf(const std::array<char, 32>& field) {
    return {field.data(), static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())};
}

KeyModifiers modifiersOf(std::int32_t bits) {
    return {.shift = (bits & 1) != 0, .ctrl = (bits & 2) != 0, .alt = (bits & 4) != 0, .numLock = (bits & 8) != 0};
}

}  // namespace

WebHost::WebHost() {
    morv_forget_input();
    morv_clear_canvas();
    morv_input_wanted(0, 0);
}

WebHost::~WebHost() {
    morv_clear_canvas();
    morv_input_wanted(0, 0);
}

std::int64_t WebHost::nowUs() const { return static_cast<std::int64_t>(emscripten_get_now() * 1000.0); }

std::int64_t WebHost::nowMs() { return static_cast<std::int64_t>(emscripten_get_now()); }

void WebHost::present(const Frame& frame) {
    if (frame.palette == nullptr) {
        return;
    }
    picture_.takePage(frame.width, frame.height, frame.pixels, *frame.palette, frame.whole, frame.changed,
                      frame.pixelsKeeper);
    const PictureOverlay overlay{.pointerShown = frame.pointer.shown,
                                 .pointerX = frame.pointer.x,
                                 .pointerY = frame.pointer.y,
                                 .caretShown = frame.caret.shown,
                                 .caretBox = frame.caret.box,
                                 .caretAttribute = frame.caret.attribute,
                                 .mark = frame.mark,
                                 .backdrop = frame.backdrop};
    picture_.setOverlay(overlay, nowUs());
    // What a touch means follows from what the program shows: a pointer to
    // aim with, a caret where a typed line goes, or neither (it waits for a key).
    if (frame.pointer.shown != toldPointer_ || frame.caret.shown != toldCaret_) {
        toldPointer_ = frame.pointer.shown;
        toldCaret_ = frame.caret.shown;
        morv_input_wanted(toldPointer_ ? 1 : 0, toldCaret_ ? 1 : 0);
    }
    showIfDue();
}

void WebHost::showIfDue() {
    if (!picture_.hasChanges()) {
        return;
    }
    const std::int64_t now = nowUs();
    if (!pacer_.ready(now)) {
        return;  // the next sleep ends in time to show it
    }
    const std::vector<PixelRect> changes = picture_.takeChanges();
    morv_put_picture(picture_.rgba().data(), picture_.width(), picture_.height(), changes.data(),
                     static_cast<int>(changes.size()));
    pacer_.shown(now);
}


std::int64_t WebHost::usUntilOwnDeadline() const {
    std::int64_t until = -1;
    const std::int64_t now = nowUs();
    if (picture_.hasChanges()) {
        until = pacer_.usUntilReady(now);
    }
    if (const auto blinkUs = picture_.nextBlinkUs(now)) {
        const std::int64_t blink = std::max<std::int64_t>(*blinkUs - now, 0);
        until = until < 0 ? blink : std::min(until, blink);
    }
    return until;
}

std::optional<PixelPoint> WebHost::pointerPosition(int frameWidth, int frameHeight) const {
    if (!lastPointer_) {
        return std::nullopt;
    }
    const BoxPoint& p = *lastPointer_;
    return windowToFrame(PixelRect{0, 0, p.boxWidth, p.boxHeight}, frameWidth, frameHeight, p.x, p.y);
}

bool WebHost::deliverQueued(EventSink& sink) {
    bool any = false;
    PageEvent event;
    while (morv_take_event(&event) != 0) {
        any = true;
        switch (event.kind) {
        case 1: {
            const DomKey dom{.code = textOf(event.code),
                             .key = textOf(event.key),
                             .down = event.down != 0,
                             .repeat = event.repeat != 0,
                             .modifiers = modifiersOf(event.modifiers)};
            if (dom.down) {
                picture_.noteInput(nowUs());  // typing keeps the caret blinking
            }
            if (const std::optional<KeyEvent> key = keyEventOfDom(dom)) {
                sink.onKey(*key);
            }
            break;
        }
        case 2:
        case 3: {
            lastPointer_ = BoxPoint{event.x, event.y, event.boxWidth, event.boxHeight};
            if (picture_.width() <= 0 || picture_.height() <= 0) {
                break;  // nothing shown yet: no pixel is under the pointer
            }
            const PixelPoint p = windowToFrame(PixelRect{0, 0, event.boxWidth, event.boxHeight}, picture_.width(),
                                               picture_.height(), event.x, event.y);
            sink.onPointerMoved(p.x, p.y);
            if (event.kind == 3) {
                if (event.down != 0) {
                    picture_.noteInput(nowUs());
                }
                sink.onButton(event.button, event.down != 0);
            }
            break;
        }
        case 4: sink.onCloseRequested(); break;
        default: break;
        }
    }
    return any;
}

void WebHost::sleep(std::int64_t limitUs) {
    const std::int64_t own = usUntilOwnDeadline();
    std::int64_t wait = limitUs;
    if (own >= 0 && (wait < 0 || own < wait)) {
        wait = own;
    }
    // Whole milliseconds, rounded up: a timer that fires a fraction early
    // would find the blink not yet due and cost a second wake-up.
    morv_wait_for_input(wait < 0 ? -1.0 : static_cast<double>((wait + 999) / 1000));
    picture_.advance(nowUs());
    showIfDue();
}

void WebHost::pollEvents(EventSink& sink) {
    deliverQueued(sink);
    showIfDue();
}

void WebHost::waitEvents(EventSink& sink, std::chrono::milliseconds limit) {
    showIfDue();
    const std::int64_t start = nowUs();
    const bool endless = limit == noLimit;
    const std::int64_t limitUs = endless ? 0 : std::max<std::int64_t>(limit.count(), 0) * 1000;
    while (!deliverQueued(sink)) {
        const std::int64_t left = endless ? -1 : limitUs - (nowUs() - start);
        if (!endless && left <= 0) {
            break;
        }
        sleep(left);
    }
    showIfDue();
}

void WebHost::idle(EventSink& sink) {
    showIfDue();
    if (!deliverQueued(sink)) {
        sleep(-1);  // until input, or a deadline of the host's own
        deliverQueued(sink);
    }
    showIfDue();
}

void WebHost::beep() {
    const BellTone tone;
    morv_ring_bell(tone.frequencyHz, tone.durationMs, tone.amplitude / 32768.0);
}

}  // namespace morv::platform::web
