// When the caret of a line input is lit: the PC's blink (caretBlinkMs lit,
// caretBlinkMs dark, lit first). A caret that appears or moves starts the
// blink afresh.
#pragma once

#include <cstdint>
#include <optional>

namespace morv::platform {

class CaretBlink {
public:
    static constexpr std::int64_t toggleUs = std::int64_t{229} * 1000;  // caretBlinkMs

    // The caret appeared or moved.
    void restart(std::int64_t nowUs) { sinceUs_ = nowUs; }
    bool lit(std::int64_t nowUs) const;
    // When lit() next changes.
    std::optional<std::int64_t> nextChangeUs(std::int64_t nowUs) const;

private:
    std::int64_t sinceUs_ = 0;
};

}  // namespace morv::platform
