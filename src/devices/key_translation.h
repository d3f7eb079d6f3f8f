// What an untrapped key-down puts into the ordinary key queue: the character
// it types, an extended key with the code the PC keyboard service gives that
// key in that shift state, Ctrl+Break, or nothing (a modifier alone).
#pragma once

#include <optional>

#include "devices/queued_key.h"
#include "platform/host.h"

namespace morv::devices {

std::optional<QueuedKey> translateKeyDown(const platform::KeyEvent& keyDown);

}  // namespace morv::devices
