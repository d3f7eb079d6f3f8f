// SDL's key events with any scancode, key symbol, modifiers, kind and
// repeat flag: an event the map gives is the USB map's PC key, keeps the
// event's own moment (down or up, its modifiers), and only a key-down repeats
// or types.
//
// Input: scancode (2 bytes), symbol (4), modifiers (2), then a byte of
// flags: bit 0 key-down, bit 1 repeat.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sdl/sdl_keymap.h"
#include "platform/usb_key_map.h"
#include "support/fuzz/promise.h"

namespace {

using morv::fuzzing::promise;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morv::platform;
    if (size < 9) {
        return 0;
    }
    std::uint16_t scancode = 0;
    std::int32_t symbol = 0;
    std::uint16_t mod = 0;
    std::memcpy(&scancode, data, 2);
    std::memcpy(&symbol, data + 2, 4);
    std::memcpy(&mod, data + 6, 2);
    SDL_KeyboardEvent event{};
    event.type = (data[8] & 1) != 0 ? SDL_KEYDOWN : SDL_KEYUP;
    event.state = (data[8] & 1) != 0 ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = (data[8] & 2) != 0 ? 1 : 0;
    event.keysym.scancode = static_cast<SDL_Scancode>(scancode % SDL_NUM_SCANCODES);
    event.keysym.sym = symbol;
    event.keysym.mod = mod;

    const auto key = keyEventOf(event);
    const KeyModifiers held = modifiersOf(mod);
    const auto pc = pcKeyForUsage(static_cast<int>(event.keysym.scancode), held.ctrl);
    promise(key.has_value() == pc.has_value(), "an event exactly for the keys a PC keyboard has");
    if (!key) {
        return 0;
    }
    promise(key->scanCode == pc->scanCode && key->extended == pc->extended, "the USB map's PC key");
    promise(key->down == (event.type == SDL_KEYDOWN), "down or up as the event was");
    promise(key->modifiers == held, "the modifiers of the event's own moment");
    if (!key->down) {
        promise(!key->repeat && key->character == 0, "a key-up neither repeats nor types");
    }
    return 0;
}
