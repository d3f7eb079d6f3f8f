#include "platform/sdl/sdl_keymap.h"

#include "platform/usb_key_map.h"

namespace morv::platform {

// SDL numbers its scancodes after the USB usages; the table relies on it.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_1 == 30 && SDL_SCANCODE_RETURN == 40);
static_assert(SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_PAUSE == 72 && SDL_SCANCODE_UP == 82);
static_assert(SDL_SCANCODE_KP_8 == 96 && SDL_SCANCODE_NONUSBACKSLASH == 100 && SDL_SCANCODE_INTERNATIONAL1 == 135);
static_assert(SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231);

KeyModifiers modifiersOf(Uint16 sdlModifiers) {
    return KeyModifiers{
        .shift = (sdlModifiers & KMOD_SHIFT) != 0,
        .ctrl = (sdlModifiers & KMOD_CTRL) != 0,
        .alt = (sdlModifiers & KMOD_ALT) != 0,
        .numLock = (sdlModifiers & KMOD_NUM) != 0,
    };
}

std::optional<KeyEvent> keyEventOf(const SDL_KeyboardEvent& key) {
    // The modifiers as they were when this key moved, not after the whole
    // batch of events: a press is judged by its own moment.
    const KeyModifiers held = modifiersOf(key.keysym.mod);
    const std::optional<PcKey> pc = pcKeyForUsage(static_cast<int>(key.keysym.scancode), held.ctrl);
    if (!pc) {
        return std::nullopt;
    }
    KeyEvent event;
    event.scanCode = pc->scanCode;
    event.extended = pc->extended;
    event.down = key.type == SDL_KEYDOWN;
    event.repeat = event.down && key.repeat != 0;
    event.modifiers = held;
    if (event.down) {
        // SDL keycodes of printable keys are the unshifted character (UCS-4).
        const SDL_Keycode sym = key.keysym.sym;
        const char32_t symbol = (sym & SDLK_SCANCODE_MASK) == 0 && sym > 0 ? static_cast<char32_t>(sym) : U'\0';
        event.character = applyKeypadShift(*pc, held, characterWithoutText(*pc, symbol, held.ctrl));
    }
    return event;
}

}  // namespace morv::platform
