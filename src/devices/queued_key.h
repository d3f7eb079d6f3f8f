// One entry of the ordinary key queue.
#pragma once

#include <cstdint>

namespace morv::devices {

// A key as the keyboard produced it: a character, an extended key (code 0
// with the key's code from devices/extended_keys.h) or Ctrl+Break.
struct QueuedKey {
    std::uint8_t code = 0;      // character code 1..255, or 0 for an extended key
    std::uint8_t scanCode = 0;  // the extended key's code (with code 0)
    bool ctrlBreak = false;
    friend bool operator==(const QueuedKey&, const QueuedKey&) = default;
};

}  // namespace morv::devices
