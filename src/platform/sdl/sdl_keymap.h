// SDL's key events in the PC keyboard's terms.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/host.h"

namespace morv::platform {

KeyModifiers modifiersOf(Uint16 sdlModifiers);

// The key event of an SDL key-down or key-up, with the character that the
// key types by itself (Enter, Tab, Ctrl+letter...). What a key types through
// the keyboard layout arrives separately as text. Nothing for keys the PC
// keyboard does not have.
std::optional<KeyEvent> keyEventOf(const SDL_KeyboardEvent& key);

}  // namespace morv::platform
