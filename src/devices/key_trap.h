// Key trapping: presses of selected keys are taken the moment they go down,
// kept from every other reader, and their handlers run at the next dispatch
// point of the program, nested inside whatever routine reached it.
//
// Handlers are deferred by flags and run only from dispatchPendingKeys, on
// the program's own thread, never inside a screen operation or a key read.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "devices/input_pump.h"
#include "platform/host.h"
#include "platform/pc_keys.h"

namespace morv::devices {

class KeyTrap {
public:
    using Handler = std::function<void()>;
    enum class State { off, on, suspended };

    // Key numbers 1 to 31 are those of the PC's key trapping; 32 and up are
    // further program-defined keys, for programs that define more than 11.
    static constexpr int keyCount = 63;
    // Handlers nested deeper than this stop the program with the untrapped
    // "Out of stack space", as the program's stack would.
    static constexpr int maxNesting = 200;

    explicit KeyTrap(InputPump& input) : input_(input) {}

    void enableAllKeys();
    void disableAllKeys();
    // keyNumber 1..25, 30 or 31, or a further program-defined one from 32 to
    // keyCount; anything else raises error 5.
    void bind(std::int16_t keyNumber, Handler handler);
    void dispatchPendingKeys();

    // The shift keys a program-defined key asks for. Caps Lock and Num Lock
    // do not count.
    struct ShiftState {
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
        friend bool operator==(const ShiftState&, const ShiftState&) = default;
    };
    struct DefinedKey {
        std::uint8_t scanCode = 0;
        bool extended = false;              // behind the 0xE0 prefix
        std::optional<ShiftState> shift{};  // none: in every shift state
        // With `shift`: Shift is not looked at, only Ctrl and Alt (a letter
        // with or without Shift, as with or without Caps Lock).
        bool eitherShift = false;
    };

    // Program-defined keys 15..25 and 32..keyCount take a key of the
    // program's choice; a key number given no key, or whose key was taken
    // back, never matches. A press that matches a key defined with its shift
    // state is that key's, before one defined for every shift state.
    void defineKey(int keyNumber, const DefinedKey& key);
    // Takes the key back. A press of it that has not run its handler yet is
    // dropped: from now on the key is an ordinary one and goes into the
    // ordinary key queue.
    void undefineKey(int keyNumber);

    // Press recognition of one key-down. Returns true when the press belongs
    // to a trapped key and is withheld from the ordinary key queue.
    bool recognise(const platform::KeyEvent& keyDown);

    // "This key was pressed", for a press that does not come from the
    // keyboard (the window's close button standing for F10): taken as press
    // recognition takes a press of the key, and only while the key is on or
    // suspended. Returns whether it was taken.
    bool press(int keyNumber);

    void setDispatchBlocked(bool blocked) { dispatchBlocked_ = blocked; }

    // Read-back for tests.
    State state(int keyNumber) const { return record(keyNumber).state; }
    bool pending(int keyNumber) const { return record(keyNumber).pending; }
    std::size_t queuedHandlers() const { return dispatchQueue_.size(); }
    int nesting() const { return nesting_; }

private:
    struct Record {
        State state = State::off;
        bool pressed = false;
        bool pending = false;
        Handler handler;
        std::optional<std::uint8_t> scanCode;  // none: the key number has no key
        bool extended = false;
        std::optional<ShiftState> shift;  // a defined key's shift state; none: any
        bool eitherShift = false;
    };

    Record& record(int keyNumber) { return records_[static_cast<std::size_t>(keyNumber - 1)]; }
    const Record& record(int keyNumber) const { return records_[static_cast<std::size_t>(keyNumber - 1)]; }
    void queueIfDue(int keyNumber);
    void collect();

    InputPump& input_;
    std::array<Record, keyCount> records_ = initialRecords();
    std::deque<int> dispatchQueue_;
    bool pressSeen_ = false;
    bool dispatchBlocked_ = false;
    int nesting_ = 0;

    static std::array<Record, keyCount> initialRecords();
};

}  // namespace morv::devices
