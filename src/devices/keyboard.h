// Key reading and line input: the ordinary key queue (the keys that key
// trapping does not take), readKey, waitForKey and inputFields with its line
// editor and field conversion.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "devices/field_conversion.h"
#include "devices/input_pump.h"
#include "devices/queued_key.h"
#include "devices/screen.h"
#include "platform/host.h"

namespace morv::devices {

class Keyboard {
public:
    static constexpr std::size_t queueCapacity = 16;

    Keyboard(InputPump& input, Screen& screen);

    // Press recognition hands every untrapped key-down here. It becomes a
    // queue entry (a character, an extended key or Ctrl+Break), or nothing
    // for a key that types nothing (Shift alone). A press that finds the
    // queue full is dropped with the bell.
    void enqueue(const platform::KeyEvent& keyDown);

    // The oldest key as a one-character string, an extended key as the two
    // characters 0 and its scan code, or "" when the queue is empty. Never waits.
    std::string readKey();

    // Waits for the next key-down or until the time is up; consumes nothing.
    void waitForKey(std::int32_t seconds);

    // Prints the prompt, edits one line, converts it; asks again until the
    // line converts. Throws BreakRequested for Ctrl+C or Ctrl+Break.
    std::vector<FieldValue> inputFields(std::string_view prompt, std::span<const FieldType> fieldTypes);

    // The Shift, Ctrl and Alt keys held as the newest key event (down or up)
    // found them, as the PC keyboard service's shift flags tell.
    const platform::KeyModifiers& heldShiftKeys() const { return held_; }
    void noteHeldShiftKeys(const platform::KeyModifiers& held) { held_ = held; }

    void clearQueue() { queue_.clear(); }
    bool queueEmpty() const { return queue_.empty(); }
    std::size_t queueSize() const { return queue_.size(); }

    // Timer ticks of a wait of `seconds` (18 * seconds + q); -1 for no limit.
    static std::int64_t waitTicks(std::int32_t seconds);

private:
    // The next key for the line editor, waiting for it.
    QueuedKey nextKey();
    // Ctrl+Break entries at the front of the queue mean nothing to readKey.
    void dropBreaks();
    std::string editLine();

    InputPump& input_;
    Screen& screen_;
    std::deque<QueuedKey> queue_;
    platform::KeyModifiers held_;
};

}  // namespace morv::devices
