#include "platform/sdl/sdl_input.h"

#include <string>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/text_input.h"
#include "platform/usb_key_map.h"
#include "platform/window_geometry.h"

namespace morv::platform {

void SdlInput::deliverArrived(EventSink& sink) {
    // Until the first picture is up only what SDL queued itself (the window
    // shown) is taken; the window system's events wait for the picture.
    X11FirstPicture& first = picture_.firstPicture();
    if (first.holdsEvents()) {
        takeQueued(sink);
        return;
    }
    if (first.catchingUp()) {
        catchUp(sink);
        return;
    }
    // The program polls at every step of a routine, many times between two
    // events; each pump asks the window system's socket again. Once in a
    // while is enough for input to arrive on time.
    const std::int64_t now = sdl::steadyUs();
    if (now - lastPumpUs_ < pumpIntervalUs) {
        return;
    }
    lastPumpUs_ = now;
    SDL_PumpEvents();
    takeQueued(sink);
}

void SdlInput::takeQueued(EventSink& sink) {
    // What the last pump brought, and no more: a flood of pointer motion
    // cannot keep the program here.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        deliver(event, sink);
    }
}

void SdlInput::catchUp(EventSink& sink) {
    SDL_PumpEvents();
    lastPumpUs_ = sdl::steadyUs();
    takeQueued(sink);
    picture_.firstPicture().caughtUp();
}

void SdlInput::waitAndDeliver(EventSink& sink, int timeoutMs) {
    if (picture_.firstPicture().catchingUp()) {
        catchUp(sink);  // what arrived meanwhile; the caller waits again if it wants more
        return;
    }
    SDL_Event event;
    const bool arrived = (timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) != 0;
    lastPumpUs_ = sdl::steadyUs();  // the wait pumped
    if (arrived) {
        deliver(event, sink);
        takeQueued(sink);
    }
}

void SdlInput::deliver(const SDL_Event& event, EventSink& sink) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: deliverKey(event.key, sink); break;
    case SDL_TEXTINPUT:
        // Text that no key-down of ours claimed: composed by the input method.
        picture_.noteInput();
        deliverCharacters(latin1FromTypedText(event.text.text), modifiersOf(static_cast<Uint16>(SDL_GetModState())),
                          sink);
        break;
    case SDL_MOUSEMOTION: deliverPointer(event.motion.x, event.motion.y, sink); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            picture_.noteInput();
        }
        deliverPointer(event.button.x, event.button.y, sink);
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
            sink.onButton(event.button.button == SDL_BUTTON_LEFT ? 0 : 1, event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    case SDL_QUIT: sink.onCloseRequested(); break;
    case SDL_WINDOWEVENT: deliverWindowEvent(event.window); break;
    case SDL_SYSWMEVENT:
        if (event.syswm.msg != nullptr) {
            picture_.firstPicture().note(*event.syswm.msg);
        }
        break;
    default: break;
    }
}

void SdlInput::deliverWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        if (!picture_.firstPicture().takeAnswered()) {
            picture_.invalidate();
        }
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: picture_.invalidate(); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        picture_.updateRefreshRate();
        picture_.invalidate();
        break;
    default: break;
    }
}

// Alt+Enter belongs to the window: it switches full screen, and neither its
// key-down nor its key-up reaches the program.
bool SdlInput::takeFullScreenToggle(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code != SDL_SCANCODE_RETURN && code != SDL_SCANCODE_KP_ENTER) {
        return false;
    }
    if (key.type == SDL_KEYUP) {
        const bool kept = swallowed_.test(static_cast<std::size_t>(code));
        swallowed_.reset(static_cast<std::size_t>(code));
        return kept;
    }
    if ((key.keysym.mod & KMOD_ALT) == 0 || (key.keysym.mod & (KMOD_CTRL | KMOD_SHIFT)) != 0) {
        return false;
    }
    swallowed_.set(static_cast<std::size_t>(code));
    if (key.repeat == 0) {
        fullScreen_ = !fullScreen_;
        SDL_SetWindowFullscreen(picture_.window(), fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        picture_.invalidate();
    }
    return true;
}

// SDL reports what a key types as a text event right after its key-down.
std::string SdlInput::takeTextOfKey() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT) {
        return {};
    }
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return latin1FromTypedText(next.text.text);
}

void SdlInput::deliverKey(const SDL_KeyboardEvent& key, EventSink& sink) {
    if (key.type == SDL_KEYDOWN) {
        picture_.noteInput();  // typing keeps the caret blinking
    }
    if (takeFullScreenToggle(key)) {
        return;
    }
    const std::optional<KeyEvent> mapped = keyEventOf(key);
    const std::string text = key.type == SDL_KEYDOWN ? takeTextOfKey() : std::string();
    if (!mapped) {
        deliverCharacters(text, modifiersOf(key.keysym.mod), sink);
        return;
    }
    KeyEvent event = *mapped;
    std::string_view rest = text;
    if (event.modifiers.ctrl) {
        rest = {};  // with Ctrl a key types a control character or nothing
    } else if (event.character != 0 && !rest.empty() && static_cast<std::uint8_t>(rest.front()) == event.character) {
        rest.remove_prefix(1);  // a layout that does send the key's own character
    } else if (event.character == 0 && !rest.empty() && typesText(PcKey{event.scanCode, event.extended})) {
        event.character = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
    }
    sink.onKey(event);
    deliverCharacters(rest, event.modifiers, sink);
}

void SdlInput::deliverCharacters(std::string_view latin1, const KeyModifiers& held, EventSink& sink) {
    for (const char c : latin1) {
        KeyEvent event;
        event.down = true;
        event.modifiers = held;
        event.character = static_cast<std::uint8_t>(c);
        sink.onKey(event);
    }
}

void SdlInput::deliverPointer(int windowX, int windowY, EventSink& sink) {
    if (!picture_.hasFrame()) {
        return;  // nothing shown yet: no pixel is under the pointer
    }
    const PixelPoint p = picture_.toFrame(windowX, windowY);
    sink.onPointerMoved(p.x, p.y);
}

}  // namespace morv::platform
