// The keyboard, mouse and window events of the window system, delivered to
// the device layer in the order they arrived, in the PC's terms.
//
// Events are pumped only when the host is asked to deliver, so a key is
// recognised exactly when the device layer lets it be.
#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/sdl/sdl_picture.h"

namespace morv::platform {

class SdlInput {
public:
    explicit SdlInput(SdlPicture& picture) : picture_(picture) {}

    // Delivers what has arrived; asks the window system at most every
    // pumpIntervalUs, since the program polls at every step of a routine.
    void deliverArrived(EventSink& sink);
    // Waits up to `timeoutMs` (negative: until an event) in the window
    // system's own event wait, then delivers what arrived; right after the
    // first picture it delivers what that picture held back, without waiting.
    void waitAndDeliver(EventSink& sink, int timeoutMs);

    // Half a millisecond: far below what a user or the latency goal notices.
    static constexpr std::int64_t pumpIntervalUs = 500;

private:
    void takeQueued(EventSink& sink);
    // Takes what the window system sent while the first picture held its
    // events back.
    void catchUp(EventSink& sink);
    void deliver(const SDL_Event& event, EventSink& sink);
    void deliverKey(const SDL_KeyboardEvent& key, EventSink& sink);
    void deliverCharacters(std::string_view latin1, const KeyModifiers& held, EventSink& sink);
    void deliverPointer(int windowX, int windowY, EventSink& sink);
    void deliverWindowEvent(const SDL_WindowEvent& event);
    bool takeFullScreenToggle(const SDL_KeyboardEvent& key);
    std::string takeTextOfKey();

    SdlPicture& picture_;
    std::bitset<SDL_NUM_SCANCODES> swallowed_;  // keys whose key-up the host keeps to itself
    bool fullScreen_ = false;
    std::int64_t lastPumpUs_ = 0;
};

}  // namespace morv::platform
