/*
 * Turns a chain of scripted steps into events, virtual time and stored snapshots, and turns the
 * picture's pixels back into text a test can compare. The Script builders append to one queue;
 * waitEvents and idle both take from its front through deliverNext, at most one item a call.
 * present hands each frame to the compositor and current copies out of it, so a checkpoint holds
 * what was last presented, not what was drawn since.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>

#include "platform/font.h"

namespace morv::platform {

// ---- Script --------------------------------------------------------------

Script& Script::keyDown(PcKey key, KeyModifiers modifiers, bool repeat) {
    KeyEvent e;
    e.scanCode = key.scanCode;
    e.extended = key.extended;
    e.down = true;
    e.repeat = repeat;
    e.modifiers = modifiers;
    // Fixed when the script is built, from Shift and Ctrl alone; Alt and Num Lock travel in the
    // modifiers without changing it.
    e.character = characterFor(key, modifiers.shift, modifiers.ctrl);
    items_.emplace_back(Key{e});
    return *this;
}

Script& Script::keyUp(PcKey key, KeyModifiers modifiers) {
    KeyEvent e;
    e.scanCode = key.scanCode;
    e.extended = key.extended;
    e.down = false;
    e.modifiers = modifiers;
    items_.emplace_back(Key{e});
    return *this;
}

Script& Script::press(PcKey key, KeyModifiers modifiers) { return keyDown(key, modifiers).keyUp(key, modifiers); }

Script& Script::typed(PcKey key, char typedCharacter, KeyModifiers modifiers) {
    keyDown(key, modifiers);
    // keyDown has just appended a Key, so the last item holds one; after keyUp it would be the
    // release. The cast keeps letters above 127 positive where char is signed: -23 becomes 233.
    std::get<Key>(items_.back()).event.character = static_cast<std::uint8_t>(typedCharacter);
    return keyUp(key, modifiers);
}

Script& Script::character(std::uint8_t code) {
    KeyEvent e;
    e.down = true;
    e.character = code;
    items_.emplace_back(Key{e});
    return *this;
}

Script& Script::type(std::string_view text) {
    for (const char c : text) {
        if (const auto typed = keyForCharacter(c)) {
            press(typed->key, KeyModifiers{.shift = typed->shift});
        } else {
            character(static_cast<std::uint8_t>(c));
        }
    }
    return *this;
}

Script& Script::line(std::string_view text) { return type(text).press(keys::enter); }

Script& Script::pointer(int x, int y) {
    items_.emplace_back(Pointer{x, y});
    return *this;
}

Script& Script::button(int b, bool down) {
    items_.emplace_back(Button{b, down});
    return *this;
}

Script& Script::idle(int count) {
    // An item with count 0 would still use up one delivery before it is dropped.
    if (count > 0) {
        items_.emplace_back(Idle{count});
    }
    return *this;
}

Script& Script::wait(std::int64_t ms) {
    items_.emplace_back(Wait{ms});
    return *this;
}

Script& Script::checkpoint(std::string name) {
    items_.emplace_back(Checkpoint{std::move(name)});
    return *this;
}

Script& Script::close() {
    items_.emplace_back(Close{});
    return *this;
}

// ---- Snapshot read-back ----------------------------------------------------

namespace {

// The search order puts printable ASCII first, so that a blank cell reads as
// a space and not as one of the other empty glyphs.
std::array<int, 256> matchOrder() {
    std::array<int, 256> order{};
    int n = 0;
    for (int c = 32; c < 127; ++c) order[static_cast<std::size_t>(n++)] = c;
    for (int c = 160; c < 256; ++c) order[static_cast<std::size_t>(n++)] = c;
    for (int c = 0; c < 32; ++c) order[static_cast<std::size_t>(n++)] = c;
    for (int c = 127; c < 160; ++c) order[static_cast<std::size_t>(n++)] = c;
    return order;
}

}  // namespace

std::string Snapshot::textRow(int row) const {
    static const std::array<int, 256> order = matchOrder();
    const int h = cellHeight();
    const Font& font = fontForHeight(h);
    std::string text;
    for (int column = 1; column <= textColumns(); ++column) {
        char found = '?';
        for (const int code : order) {
            const auto glyph = font.glyph(static_cast<std::uint8_t>(code));
            bool same = true;
            for (int y = 0; y < h && same; ++y) {
                for (int x = 0; x < 8 && same; ++x) {
                    // An attribute other than 0 counts as lit, so colour plays no part. With
                    // 14-line cells, row 2, column 3 starts at pixel (16, 14). pixel does not
                    // check its range, so the row must lie on the page.
                    const bool lit = pixel((column - 1) * 8 + x, (row - 1) * h + y) != 0;
                    // Bit 7 is the leftmost pixel: x = 3 tests 0x10.
                    const bool ink = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
                    same = lit == ink;
                }
            }
            if (same) {
                // The first match wins, so codes with the same glyph read as the earliest in the
                // order; a code above 127 becomes one byte, not UTF-8.
                found = static_cast<char>(code);
                break;
            }
        }
        text += found;
    }
    return text;
}

int Snapshot::textAttribute(int row, int column) const {
    const int h = cellHeight();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The scan goes line by line, so a cell with pixels of two colours reports the
            // topmost, and on that line the leftmost.
            const int a = pixel((column - 1) * 8 + x, (row - 1) * h + y);
            if (a != 0) {
                return a;
            }
        }
    }
    return 0;
}

// ---- Host ----------------------------------------------------------------

void HeadlessHost::present(const Frame& frame) {
    ++presents_;
    // The rectangles are copied because the frame's spans end with this call.
    lastChanged_.assign(frame.changed.begin(), frame.changed.end());
    // Only what changed is copied, as a window host puts only that: a
    // present costs what the step drew, not a whole page. Time is virtual.
    const Compositor::Taken taken = compositor_.take(frame, now_ * 1000);
    compositor_.clearPending();  // nothing to draw: the snapshot reads the page itself
    // A change of size counts as a whole picture even when the frame does not say so.
    if (frame.whole || taken.resized) {
        ++wholePresents_;
    }
}

Snapshot HeadlessHost::current() const {
    Snapshot s;
    s.width = compositor_.width();
    s.height = compositor_.height();
    s.pixels.assign(compositor_.page().begin(), compositor_.page().end());
    s.palette = compositor_.palette();
    s.pointerVisible = compositor_.pointer().shown;
    s.pointerX = compositor_.pointer().x;
    s.pointerY = compositor_.pointer().y;
    s.caret = compositor_.caret();
    s.mark = compositor_.mark();
    s.backdrop = compositor_.backdrop();
    s.bells = bells_;
    return s;
}

const Snapshot& HeadlessHost::checkpoint(const std::string& name) const {
    const auto found = checkpoints_.find(name);
    if (found == checkpoints_.end()) {
        throw std::out_of_range("no checkpoint named " + name);
    }
    // The reference stays good while other checkpoints are added, but a second checkpoint of this
    // name overwrites the snapshot it refers to.
    return found->second;
}

bool HeadlessHost::deliverNext(EventSink& sink, std::int64_t limitMs) {
    auto& items = script_.items();
    if (items.empty()) {
        return false;
    }
    Script::Item& item = items.front();
    if (auto* w = std::get_if<Script::Wait>(&item)) {
        // A wait is used up in slices and stays at the front until nothing is left. 250 ms against
        // limits of 100 takes three calls, of 100, 100 and 50; the last returns before its limit.
        const std::int64_t step = std::min(w->ms, limitMs);
        now_ += step;
        w->ms -= step;
        if (w->ms <= 0) {
            items.pop_front();
        }
        return true;
    }
    if (auto* i = std::get_if<Script::Idle>(&item)) {
        if (--i->count <= 0) {
            items.pop_front();
        }
        return true;
    }
    // Taken off the queue before the sink runs, so a handler that adds to the script or throws
    // does not leave this item at the front.
    Script::Item taken = std::move(item);
    items.pop_front();
    const auto deliverEvent = [&sink](auto& it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, Script::Key>) {
            sink.onKey(it.event);
        } else if constexpr (std::is_same_v<T, Script::Pointer>) {
            sink.onPointerMoved(it.x, it.y);
        } else if constexpr (std::is_same_v<T, Script::Button>) {
            sink.onButton(it.button, it.down);
        }
    };
    std::visit(
        [&](auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, Script::Together>) {
                // The batch goes out in one call, in the order added; an empty batch still uses up
                // a delivery.
                for (auto& event : it.events) {
                    std::visit(deliverEvent, event);
                }
            } else if constexpr (std::is_same_v<T, Script::Key>) {
                sink.onKey(it.event);
            } else if constexpr (std::is_same_v<T, Script::Pointer>) {
                sink.onPointerMoved(it.x, it.y);
            } else if constexpr (std::is_same_v<T, Script::Button>) {
                sink.onButton(it.button, it.down);
            } else if constexpr (std::is_same_v<T, Script::Checkpoint>) {
                checkpoints_[it.name] = current();
            } else if constexpr (std::is_same_v<T, Script::Close>) {
                sink.onCloseRequested();
            }
        },
        taken);
    return true;
}

void HeadlessHost::waitEvents(EventSink& sink, std::chrono::milliseconds limit) {
    const bool unlimited = limit == noLimit;
    const std::int64_t limitMs = unlimited ? INT64_MAX : static_cast<std::int64_t>(limit.count());
    // True can also mean that an idle item was used up, with no event delivered and no time
    // passed.
    if (deliverNext(sink, limitMs)) {
        return;
    }
    if (unlimited) {
        throw ScriptExhausted();
    }
    now_ += limitMs;
}

void HeadlessHost::idle(EventSink& sink) {
    // The limit of 1 takes a polling program through a scripted wait one millisecond at a time: 20
    // ms lasts twenty calls.
    if (!deliverNext(sink, 1)) {
        throw ScriptExhausted();
    }
}

}  // namespace morv::platform
