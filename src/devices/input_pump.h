// The pump that lets the host's events in, as the key services drive it: it
// makes no input of its own, it decides when the host may deliver (a poll, a
// wait, a pause of a polling loop), and it keeps the clock and a count of
// key-downs for waits. The machine is the one real pump; tests script one.
#pragma once

#include <chrono>
#include <cstdint>

namespace morv::devices {

class InputPump {
public:
    // Recognise the presses that have arrived, without waiting. Called before
    // every change of trapping state, so that a press is judged by the state
    // that was in force when it happened.
    virtual void pollInput() = 0;
    // Show the changed picture, then wait up to `limit` (platform::Host::noLimit
    // for no limit; the call may return early) for input and recognise it.
    virtual void waitForInput(std::chrono::milliseconds limit) = 0;
    // The program polls an empty queue: give the processor back for a moment.
    virtual void idle() = 0;
    virtual std::int64_t nowMs() = 0;
    // Key-downs recognised so far, whatever their key, trapped or not.
    virtual std::uint64_t keyDownCount() const = 0;

protected:
    ~InputPump() = default;
};

}  // namespace morv::devices
