// The headless host: the test bench of the program. No window; the frame is
// kept in memory; input comes from a script.
//
// Script items are delivered in order, one whenever the program waits for
// input or polls an empty queue (never when it merely polls before a change
// of trapping state), so a run is deterministic. Time is virtual: it moves
// only when a timed wait finds nothing to deliver or a script item says so.
// When the script is used up and the program waits without a limit or polls,
// the host throws ScriptExhausted, which ends the run for the test.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/compositor.h"
#include "platform/host.h"
#include "platform/us_layout.h"

namespace morv::platform {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the input script is used up") {}
};

// A copy of what the display showed at one moment.
struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    Palette palette{};
    bool pointerVisible = false;
    int pointerX = 0;
    int pointerY = 0;
    CaretView caret;
    MarkView mark;
    BackdropView backdrop;
    int bells = 0;

    std::uint8_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    int cellHeight() const { return height == 350 ? 14 : height == 480 ? 16 : 8; }
    int textColumns() const { return width / 8; }
    // The characters of text row `row` (1-based), cells matched against the
    // font; '?' for a cell that shows no glyph of it.
    std::string textRow(int row) const;
    // The attribute of the glyph pixels in a text cell, 0 for an empty cell.
    int textAttribute(int row, int column) const;
};

class Script {
public:
    struct Key {
        KeyEvent event;
    };
    struct Pointer {
        int x, y;
    };
    struct Button {
        int button;
        bool down;
    };
    struct Idle {
        int count;
    };
    struct Wait {
        std::int64_t ms;
    };
    struct Checkpoint {
        std::string name;
    };
    struct Close {};
    // Events that arrive together, between the same two deliveries.
    struct Together {
        std::vector<std::variant<Key, Pointer, Button>> events;
    };
    using Item = std::variant<Key, Pointer, Button, Idle, Wait, Checkpoint, Close, Together>;

    // A key pressed and released, typing what it types with these modifiers.
    Script& press(PcKey key, KeyModifiers modifiers = {});
    Script& keyDown(PcKey key, KeyModifiers modifiers = {}, bool repeat = false);
    Script& keyUp(PcKey key, KeyModifiers modifiers = {});
    // A key that types `typed` (the keypad with Num Lock on, a layout's letter).
    Script& typed(PcKey key, char typed, KeyModifiers modifiers = {});
    // A character that arrives without a key (composed by an input method).
    Script& character(std::uint8_t code);
    // Each character typed with its key; characters without a key on the US
    // layout (Latin-1 letters) arrive as characters.
    Script& type(std::string_view text);
    // `type` followed by Enter.
    Script& line(std::string_view text);
    Script& pointer(int x, int y);
    Script& button(int button, bool down);
    // The program polls `count` times with nothing arriving.
    Script& idle(int count = 1);
    Script& wait(std::int64_t ms);
    Script& checkpoint(std::string name);
    Script& close();
    // The key, pointer and button items added by `events` arrive at once.
    template <typename AddEvents>
    Script& together(AddEvents&& events) {
        Script inner;
        events(inner);
        Together batch;
        for (Item& item : inner.items_) {
            std::visit(
                [&](auto& it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, Key> || std::is_same_v<T, Pointer> || std::is_same_v<T, Button>) {
                        batch.events.emplace_back(it);
                    }
                },
                item);
        }
        items_.emplace_back(std::move(batch));
        return *this;
    }

    bool empty() const { return items_.empty(); }
    std::deque<Item>& items() { return items_; }

private:
    std::deque<Item> items_;
};

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(bool mousePresent = true) : mousePresent_(mousePresent) {}

    Script& script() { return script_; }

    void present(const Frame& frame) override;
    void pollEvents(EventSink&) override {}
    void waitEvents(EventSink& sink, std::chrono::milliseconds limit) override;
    void idle(EventSink& sink) override;
    std::int64_t nowMs() override { return now_; }
    void beep() override { ++bells_; }
    bool hasMouse() const override { return mousePresent_; }

    // Read-back.
    Snapshot current() const;
    const Snapshot& checkpoint(const std::string& name) const;
    bool hasCheckpoint(const std::string& name) const { return checkpoints_.count(name) != 0; }
    int bellCount() const { return bells_; }
    int presentCount() const { return presents_; }
    // Presents that asked for the whole picture, and the changed rectangles
    // of the last present.
    int wholePresentCount() const { return wholePresents_; }
    const std::vector<PixelRect>& lastChanged() const { return lastChanged_; }

private:
    // Delivers the next item; false when there is none.
    bool deliverNext(EventSink& sink, std::int64_t limitMs);

    Script script_;
    bool mousePresent_;
    std::int64_t now_ = 0;
    int bells_ = 0;
    int presents_ = 0;
    int wholePresents_ = 0;
    std::vector<PixelRect> lastChanged_;
    Compositor compositor_;
    std::map<std::string, Snapshot, std::less<>> checkpoints_;
};

}  // namespace morv::platform
