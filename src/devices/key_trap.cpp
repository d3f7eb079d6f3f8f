/*
 * Turns key-downs into handler calls in three steps. recognise marks the matching key as pressed,
 * collect turns the marks into pending presses and queues keys that are on and have a handler, and
 * dispatchPendingKeys runs at most one handler per call. A key is suspended while its handler
 * runs, so a new press of it is held back instead of queued. The calls that define, bind, enable
 * or disable keys poll the input first, so that earlier presses meet the old settings.
 */
#include "devices/key_trap.h"

#include <algorithm>

#include "devices/error.h"
#include "platform/pc_keys.h"

namespace morv::devices {

// The index is the key number less one: F10 is key 10 at index 9, and F11 is key 30 at index 29.
std::array<KeyTrap::Record, KeyTrap::keyCount> KeyTrap::initialRecords() {
    std::array<Record, keyCount> records{};
    namespace scan = platform::scan;
    for (int f = 1; f <= 10; ++f) {
        records[static_cast<std::size_t>(f - 1)].scanCode = static_cast<std::uint8_t>(scan::f1 + f - 1);
    }
    records[10].scanCode = scan::up;  // the keypad's cursor keys
    records[11].scanCode = scan::left;
    records[12].scanCode = scan::right;
    records[13].scanCode = scan::down;
    records[29].scanCode = scan::f11;
    records[30].scanCode = scan::f12;
    return records;
}

namespace {

constexpr bool isProgramDefined(int keyNumber) {
    return (keyNumber >= 15 && keyNumber <= 25) || (keyNumber >= 32 && keyNumber <= KeyTrap::keyCount);
}

}  // namespace

// A press already pending or queued survives a redefinition; only the combination to match
// changes.
void KeyTrap::defineKey(int keyNumber, const DefinedKey& key) {
    if (!isProgramDefined(keyNumber)) {
        throw ProgramError(errors::illegalFunctionCall);
    }
    input_.pollInput();
    Record& r = record(keyNumber);
    r.scanCode = key.scanCode;
    r.extended = key.extended;
    r.shift = key.shift;
    r.eitherShift = key.eitherShift;
}

void KeyTrap::undefineKey(int keyNumber) {
    if (!isProgramDefined(keyNumber)) {
        throw ProgramError(errors::illegalFunctionCall);
    }
    input_.pollInput();
    Record& r = record(keyNumber);
    r.scanCode.reset();
    r.extended = false;
    r.shift.reset();
    r.eitherShift = false;
    r.pressed = false;
    r.pending = false;
    // Without this the queued number would still run its handler. Handler and state stay, so
    // defining the key again revives the trap.
    std::erase(dispatchQueue_, keyNumber);
}

bool KeyTrap::recognise(const platform::KeyEvent& keyDown) {
    if (!keyDown.down || keyDown.scanCode == 0) {
        return false;
    }
    const ShiftState held{keyDown.modifiers.shift, keyDown.modifiers.ctrl, keyDown.modifiers.alt};
    int anyShiftMatch = 0;
    for (int k = 1; k <= keyCount; ++k) {
        Record& r = record(k);
        if (r.state == State::off || !r.scanCode || *r.scanCode != keyDown.scanCode) {
            continue;
        }
        // Keys 1 to 14 are the plain keys: a code behind the 0xE0 prefix (the
        // separate cursor keys) never matches them. Defined keys say which.
        const bool wantsExtended = isProgramDefined(k) && r.extended;
        if (keyDown.extended != wantsExtended) {
            continue;
        }
        // A key without a shift state is only a fallback, used when no exact match follows. If key
        // 15 is defined as Shift+F1, that press goes to 15 although key 1 has the same scan code.
        if (!r.shift) {
            if (anyShiftMatch == 0) {
                anyShiftMatch = k;
            }
            continue;
        }
        const bool shiftMatches = r.eitherShift || r.shift->shift == held.shift;
        if (shiftMatches && r.shift->ctrl == held.ctrl && r.shift->alt == held.alt) {
            return press(k);
        }
    }
    return anyShiftMatch != 0 && press(anyShiftMatch);
}

bool KeyTrap::press(int keyNumber) {
    if (keyNumber < 1 || keyNumber > keyCount) {
        return false;
    }
    Record& r = record(keyNumber);
    if (r.state == State::off) {
        return false;
    }
    r.pressed = true;
    pressSeen_ = true;
    return true;
}

void KeyTrap::queueIfDue(int keyNumber) {
    const Record& r = record(keyNumber);
    if (r.state == State::on && r.pending && r.handler &&
        std::find(dispatchQueue_.begin(), dispatchQueue_.end(), keyNumber) == dispatchQueue_.end()) {
        dispatchQueue_.push_back(keyNumber);
    }
}

void KeyTrap::enableAllKeys() {
    input_.pollInput();
    // Counting down queues held presses highest number first: with 3 and 12 pending, 12 runs
    // before 3. collect queues in ascending order.
    for (int k = keyCount; k >= 1; --k) {
        Record& r = record(k);
        r.state = State::on;
        queueIfDue(k);
    }
}

void KeyTrap::disableAllKeys() {
    input_.pollInput();
    for (int k = 1; k <= keyCount; ++k) {
        Record& r = record(k);
        r.state = State::off;
        r.pressed = false;
        r.pending = false;
    }
    dispatchQueue_.clear();
}

void KeyTrap::bind(std::int16_t keyNumber, Handler handler) {
    const bool valid =
        (keyNumber >= 1 && keyNumber <= 25) || keyNumber == 30 || keyNumber == 31 || isProgramDefined(keyNumber);
    if (!valid) {
        throw ProgramError(errors::illegalFunctionCall);
    }
    input_.pollInput();
    record(keyNumber).handler = std::move(handler);
    queueIfDue(keyNumber);
}

void KeyTrap::collect() {
    if (!pressSeen_) {
        return;
    }
    pressSeen_ = false;
    for (int k = 1; k <= keyCount; ++k) {
        Record& r = record(k);
        if (!r.pressed) {
            continue;
        }
        r.pressed = false;
        // A press of a key that is still pending is dropped, so repeated presses lead to one
        // handler call.
        if (r.state == State::off || r.pending) {
            continue;
        }
        r.pending = true;
        queueIfDue(k);
    }
}

void KeyTrap::dispatchPendingKeys() {
    collect();
    if (dispatchBlocked_ || dispatchQueue_.empty()) {
        return;
    }
    const int k = dispatchQueue_.front();
    dispatchQueue_.pop_front();
    Record& r = record(k);
    // Cleared before the handler runs, so that a press during it can become pending again and run
    // afterwards.
    r.pending = false;
    r.state = State::suspended;
    if (nesting_ >= maxNesting) {
        throw ProgramError(errors::outOfStackSpace, /*trappable=*/false);
    }
    // A copy: the handler may rebind its own key while it runs.
    const Handler handler = r.handler;
    ++nesting_;
    // Restores the depth even when the handler leaves by an exception.
    struct Unnest {
        int& depth;
        ~Unnest() { --depth; }
    } unnest{nesting_};
    handler();
    // The handler may have enabled or disabled all keys; only a key still suspended is switched
    // back on.
    if (r.state == State::suspended) {
        r.state = State::on;
        queueIfDue(k);
    }
}

}  // namespace morv::devices
