// When the caret of a line input is lit: the PC's blink (caretBlinkMs lit,
// caretBlinkMs dark, lit first) while the user types, and lit steadily once
// they have left the keyboard alone for a while, as desktop toolkits do, so
// that an open prompt costs no wake-ups. A caret that appears or moves, and
// any key or button press, start the blink afresh.
#pragma once

#include <cstdint>
#include <optional>

namespace morv::platform {

class CaretBlink {
public:
    static constexpr std::int64_t toggleUs = std::int64_t{229} * 1000;  // caretBlinkMs
    static constexpr std::int64_t steadyAfterUs = 10'000'000;

    // The caret appeared or moved, or the user pressed something.
    void restart(std::int64_t nowUs) { sinceUs_ = nowUs; }
    bool lit(std::int64_t nowUs) const;
    // When lit() next changes; nothing once the caret stays lit.
    std::optional<std::int64_t> nextChangeUs(std::int64_t nowUs) const;

private:
    std::int64_t sinceUs_ = 0;
};

}  // namespace morv::platform
