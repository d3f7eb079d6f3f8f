/*
 * Checks how key presses become handler runs. A key event given to `recognise`, or a key number
 * given to `press`, is remembered only while its key is switched on, and the bound handler runs
 * later, when `dispatchPendingKeys` is called. While a handler runs its key is suspended, so
 * presses of that key wait for a later dispatch unless the handler switches the keys on again. The
 * order matters throughout: enabling must come before the press, and binding before the dispatch
 * that should run the handler. The handlers write to a log or count their runs, which makes order,
 * nesting and lost presses visible.
 */
#include "devices/key_trap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devices/error.h"

namespace morv::devices {
namespace {

// An input source that delivers nothing and whose clock stands still. Presses therefore reach a
// trap only through the calls a test makes itself, and no run depends on timing.
class NoInput final : public InputPump {
public:
    void pollInput() override {}
    void waitForInput(std::chrono::milliseconds) override {}
    void idle() override {}
    std::int64_t nowMs() override { return 0; }
    std::uint64_t keyDownCount() const override { return 0; }
};

// Leaves the modifiers at their defaults; a test that needs Shift, Ctrl, Alt or Num Lock sets them
// on the returned event.
platform::KeyEvent down(std::uint8_t scan, bool extended = false) {
    platform::KeyEvent e;
    e.scanCode = scan;
    e.extended = extended;
    e.down = true;
    return e;
}

// Without the extended prefix these belong to key numbers 1, 3, 11 and 13, in this order. The
// tests press by scan code but bind by key number, so the two must be kept in step.
constexpr std::uint8_t scanF1 = 0x3B, scanF3 = 0x3D, scanKeypadUp = 0x48, scanKeypadRight = 0x4D;

class KeyTrapTest : public ::testing::Test {
protected:
    NoInput input;
    // Must stay below `input`: members are initialised in declaration order, and the trap is
    // constructed from that object.
    KeyTrap trap{input};
    std::vector<std::string> log;

    // The handler captures `name` by value because it runs at a later dispatch, when the argument
    // of this call no longer exists.
    void bind(int key, const std::string& name) {
        trap.bind(static_cast<std::int16_t>(key), [this, name] { log.push_back(name); });
    }
};

using State = KeyTrap::State;

// The result of `recognise` tells whether the trap took the press: false for the same F1 event
// before `enableAllKeys`, true after it. Taking the press does not run the handler; the log is
// filled by the dispatch.
TEST_F(KeyTrapTest, KeysAreOffUntilEnabledAndPressesThenReachTheQueue) {
    bind(1, "F1");
    EXPECT_FALSE(trap.recognise(down(scanF1)));
    trap.enableAllKeys();
    EXPECT_TRUE(trap.recognise(down(scanF1)));
    trap.dispatchPendingKeys();
    EXPECT_EQ(log, std::vector<std::string>{"F1"});
}

// Each row starts from a new trap and looks at key 1 alone. Binding is separate from switching on:
// a key with a handler is still off until `enableAllKeys`.
TEST_F(KeyTrapTest, StateTable) {
    struct Case {
        const char* name;
        void (*setUp)(KeyTrap&);
        State expected;
    };
    // The set-up lambdas capture nothing, which lets them convert to the plain function pointer in
    // `Case`. They must work on the trap passed to them.
    const Case cases[] = {
        {"off stays off", [](KeyTrap&) {}, State::off},
        {"enable turns on", [](KeyTrap& t) { t.enableAllKeys(); }, State::on},
        {"enable twice stays on",
         [](KeyTrap& t) {
             t.enableAllKeys();
             t.enableAllKeys();
         },
         State::on},
        {"disable turns off",
         [](KeyTrap& t) {
             t.enableAllKeys();
             t.disableAllKeys();
         },
         State::off},
        {"bind keeps state", [](KeyTrap& t) { t.bind(1, [] {}); }, State::off},
    };
    for (const Case& c : cases) {
        NoInput in;
        KeyTrap t{in};
        c.setUp(t);
        EXPECT_EQ(t.state(1), c.expected) << c.name;
    }
}

// Both presses are waiting when the outer dispatch starts. Key 1 goes first as the lower number,
// and only key 1 is suspended while its handler runs, so the dispatch inside that handler can
// still start key 11. Key 11 finishes before key 1 continues, hence "up" lies between the two F1
// entries.
TEST_F(KeyTrapTest, TwoKeysCollectedTogetherRunInAscendingOrderTheSecondNestedInTheFirst) {
    trap.enableAllKeys();
    trap.bind(11, [this] {
        log.push_back("up begins");
        trap.dispatchPendingKeys();
        log.push_back("up ends");
    });
    trap.bind(1, [this] {
        log.push_back("F1 begins");
        trap.dispatchPendingKeys();
        log.push_back("F1 ends");
    });
    trap.recognise(down(scanKeypadUp));  // pressed first, but key 11 > key 1
    trap.recognise(down(scanF1));
    trap.dispatchPendingKeys();
    EXPECT_EQ(log, (std::vector<std::string>{"F1 begins", "up begins", "up ends", "F1 ends"}));
}

// A key remembers that it was pressed, not how often. Five presses during the first run leave one
// waiting press: `runs` is 1 after the first dispatch, 2 after the second, and still 2 after the
// third.
TEST_F(KeyTrapTest, PressesDuringOwnHandlerCollapseIntoOneRunAfterIt) {
    trap.enableAllKeys();
    int runs = 0;
    trap.bind(3, [&] {
        ++runs;
        if (runs == 1) {
            for (int i = 0; i < 5; ++i) {
                trap.recognise(down(scanF3));
                trap.dispatchPendingKeys();  // suspended: not run nested
            }
            EXPECT_EQ(trap.state(3), State::suspended);
            EXPECT_EQ(runs, 1);
        }
    });
    trap.recognise(down(scanF3));
    trap.dispatchPendingKeys();
    // The end of the handler switches the key back on but does not run the waiting press by
    // itself. That takes another dispatch.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(trap.state(3), State::on);
    trap.dispatchPendingKeys();
    EXPECT_EQ(runs, 2);
    trap.dispatchPendingKeys();
    EXPECT_EQ(runs, 2);
}

// The handler's `enableAllKeys` turns its own key from suspended to on. In the first run the new
// press is then dispatched at once, giving a second run at depth 2; that run presses nothing, so
// its own dispatch finds no work and both return.
TEST_F(KeyTrapTest, EnableInsideHandlerEndsSuspensionSoTheKeyNests) {
    trap.enableAllKeys();
    int depth = 0;
    int maxDepth = 0;
    int runs = 0;
    trap.bind(13, [&] {
        ++runs;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        trap.enableAllKeys();
        // Only the first run presses again. Without this condition every run would start another
        // one inside itself until the nesting limit raised an error.
        if (runs == 1) {
            trap.recognise(down(scanKeypadRight));
        }
        trap.dispatchPendingKeys();
        --depth;
    });
    trap.recognise(down(scanKeypadRight));
    trap.dispatchPendingKeys();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(maxDepth, 2);
}

// Two presses must be lost to the handler here. The first was taken but is forgotten by
// `disableAllKeys`; the second comes while the key is off and is refused. Switching on again
// brings neither back, so the log stays empty after both dispatches.
TEST_F(KeyTrapTest, DisableDropsRememberedPressesAndOffPressesGoToTheQueue) {
    bind(1, "F1");
    trap.enableAllKeys();
    EXPECT_TRUE(trap.recognise(down(scanF1)));
    trap.disableAllKeys();
    trap.dispatchPendingKeys();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(trap.recognise(down(scanF1)));  // off: into the ordinary queue
    trap.enableAllKeys();
    trap.dispatchPendingKeys();
    EXPECT_TRUE(log.empty());
}

// The end of a handler normally turns a suspended key on again. That must not override a state the
// handler chose itself: once it has switched the keys off, key 1 is still off after the dispatch.
TEST_F(KeyTrapTest, HandlerLeavingItsKeyOffKeepsItOff) {
    trap.enableAllKeys();
    trap.bind(1, [this] { trap.disableAllKeys(); });
    trap.recognise(down(scanF1));
    trap.dispatchPendingKeys();
    EXPECT_EQ(trap.state(1), State::off);
}

// A key that is on takes its press even with no handler bound, so the press does not go to the
// ordinary queue. The dispatch leaves such a press waiting instead of discarding it: key 4 is
// still pending afterwards, and runs at the first dispatch after `bind`.
TEST_F(KeyTrapTest, UnboundKeysAreSwallowedAndBindingLaterRunsTheRememberedPress) {
    trap.enableAllKeys();
    for (const std::uint8_t scan :
         std::initializer_list<std::uint8_t>{0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x57, 0x58}) {
        EXPECT_TRUE(trap.recognise(down(scan))) << int{scan};
    }
    trap.dispatchPendingKeys();
    EXPECT_EQ(trap.queuedHandlers(), 0u);
    EXPECT_TRUE(trap.pending(4));
    bind(4, "F4");
    trap.dispatchPendingKeys();
    EXPECT_EQ(log, std::vector<std::string>{"F4"});
}

// Shift, Ctrl, Alt and Num Lock together do not stop F1 from being trapped. The extended prefix
// does make a difference: 0x48 with it is not the keypad key. A key going up is refused as well.
TEST_F(KeyTrapTest, RecognitionIgnoresModifiersButNotTheExtendedPrefix) {
    trap.enableAllKeys();
    platform::KeyEvent shiftF1 = down(scanF1);
    shiftF1.modifiers = {.shift = true, .ctrl = true, .alt = true, .numLock = true};
    EXPECT_TRUE(trap.recognise(shiftF1));
    EXPECT_FALSE(trap.recognise(down(scanKeypadUp, /*extended=*/true)));
    platform::KeyEvent up = down(scanKeypadUp);
    up.down = false;
    EXPECT_FALSE(trap.recognise(up));
}

// Keys 15 and 11 share scan code 0x48 and differ only in the prefix. Both are bound, so a match
// that overlooked the prefix could run the wrong handler or both.
TEST_F(KeyTrapTest, DefinedKeysMatchTheSeparateCursorKeys) {
    trap.defineKey(15, {.scanCode = 0x48, .extended = true});
    trap.enableAllKeys();
    bind(15, "arrow up");
    bind(11, "keypad up");
    EXPECT_TRUE(trap.recognise(down(0x48, true)));
    trap.dispatchPendingKeys();
    EXPECT_EQ(log, std::vector<std::string>{"arrow up"});
}

// A definition without a shift state accepts every combination. One with a shift state needs
// Shift, Ctrl and Alt to be exactly as given, so a definition for Ctrl refuses Ctrl with Shift.
// Num Lock is not compared: Ctrl with Num Lock still matches Ctrl.
TEST_F(KeyTrapTest, DefinedKeysMatchTheirShiftStateExactly) {
    using Shift = KeyTrap::ShiftState;
    constexpr std::uint8_t scanZ = 0x2C;
    struct Case {
        const char* what;
        std::optional<Shift> defined;  // none: every shift state
        platform::KeyModifiers pressed;
        bool trapped;
    };
    const Case cases[] = {
        {"any state, plain", std::nullopt, {}, true},
        {"any state, with Ctrl", std::nullopt, {.ctrl = true}, true},
        {"any state, with Shift and Alt", std::nullopt, {.shift = true, .alt = true}, true},
        {"Ctrl, with Ctrl", Shift{.ctrl = true}, {.ctrl = true}, true},
        {"Ctrl, with Ctrl and Num Lock", Shift{.ctrl = true}, {.ctrl = true, .numLock = true}, true},
        {"Ctrl, plain", Shift{.ctrl = true}, {}, false},
        {"Ctrl, with Ctrl and Shift", Shift{.ctrl = true}, {.shift = true, .ctrl = true}, false},
        {"Ctrl and Shift, with both", Shift{.shift = true, .ctrl = true}, {.shift = true, .ctrl = true}, true},
        {"Ctrl and Shift, with Ctrl", Shift{.shift = true, .ctrl = true}, {.ctrl = true}, false},
        {"Ctrl, with Alt", Shift{.ctrl = true}, {.alt = true}, false},
    };
    for (const Case& c : cases) {
        // A new trap for every row, so that a definition from an earlier row cannot catch the
        // press.
        KeyTrap t{input};
        t.defineKey(19, {.scanCode = scanZ, .shift = c.defined});
        t.enableAllKeys();
        platform::KeyEvent e = down(scanZ);
        e.modifiers = c.pressed;
        EXPECT_EQ(t.recognise(e), c.trapped) << c.what;
    }
}

// Taking a definition back drops the waiting press but keeps the handler. After the second
// `defineKey` the key works again with no further `bind` or `enableAllKeys`, and only the new
// press is run.
TEST_F(KeyTrapTest, AnUndefinedKeyIsOrdinaryAndItsWaitingPressIsDropped) {
    trap.defineKey(16, {.scanCode = 0x4B, .extended = true});
    trap.enableAllKeys();
    bind(16, "arrow left");
    EXPECT_TRUE(trap.recognise(down(0x4B, true)));
    trap.undefineKey(16);
    trap.dispatchPendingKeys();
    EXPECT_TRUE(log.empty()) << "the press made before the key was taken back";
    EXPECT_FALSE(trap.recognise(down(0x4B, true))) << "into the ordinary queue";

    trap.defineKey(16, {.scanCode = 0x4B, .extended = true});
    EXPECT_TRUE(trap.recognise(down(0x4B, true)));
    trap.dispatchPendingKeys();
    EXPECT_EQ(log, std::vector<std::string>{"arrow left"}) << "defined again, the key runs its handler";
}

// `press` takes a key number instead of an event and follows the same on and off rule. Numbers
// outside the range, 0 and `keyCount + 1`, are answered with false, whereas `bind` throws for
// them.
TEST_F(KeyTrapTest, APressGivenDirectlyIsTakenAsARecognisedOne) {
    struct Case {
        const char* what;
        void (*setUp)(KeyTrap&);
        int key;
        bool taken;
        int runs;  // of key 10's handler after two dispatch points
    };
    const Case cases[] = {
        {"off", [](KeyTrap&) {}, 10, false, 0},
        {"on", [](KeyTrap& t) { t.enableAllKeys(); }, 10, true, 1},
        {"off again", [](KeyTrap& t) { t.enableAllKeys(), t.disableAllKeys(); }, 10, false, 0},
        {"no key number", [](KeyTrap& t) { t.enableAllKeys(); }, 0, false, 0},
        {"beyond the last key number", [](KeyTrap& t) { t.enableAllKeys(); }, KeyTrap::keyCount + 1, false, 0},
    };
    for (const Case& c : cases) {
        KeyTrap t{input};
        int runs = 0;
        t.bind(10, [&] { ++runs; });
        c.setUp(t);
        EXPECT_EQ(t.press(c.key), c.taken) << c.what;
        t.dispatchPendingKeys();
        // The second dispatch shows that a press is used up by its run: the count for a taken
        // press stays at 1.
        t.dispatchPendingKeys();
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

// `press` succeeds while the key is suspended, but its two calls collapse into one waiting press.
// The second dispatch runs it, and the third finds nothing, leaving `runs` at 2.
TEST_F(KeyTrapTest, APressGivenDirectlyWhileTheHandlerRunsRunsItOnceMoreAfterwards) {
    int runs = 0;
    trap.enableAllKeys();
    trap.bind(10, [&] {
        if (++runs == 1) {
            EXPECT_TRUE(trap.press(10));
            EXPECT_TRUE(trap.press(10));
            trap.dispatchPendingKeys();  // suspended: not run nested
            EXPECT_EQ(runs, 1);
        }
    });
    EXPECT_TRUE(trap.press(10));
    trap.dispatchPendingKeys();
    trap.dispatchPendingKeys();
    trap.dispatchPendingKeys();
    EXPECT_EQ(runs, 2);
}

// A definition that names its shift state wins over one for every state. Shift with the arrow runs
// key 32, but Ctrl and Shift together match neither 32 nor 33 exactly and fall back to key 15.
// With `eitherShift` the letter key accepts Shift up or down, yet still refuses Ctrl and Alt.
TEST_F(KeyTrapTest, AKeyDefinedWithItsShiftStateComesBeforeOneForEveryState) {
    using Shift = KeyTrap::ShiftState;
    constexpr std::uint8_t scanRight = 0x4D;
    constexpr std::uint8_t scanF = 0x21;
    struct Case {
        const char* what;
        std::uint8_t scan;
        bool extended;
        platform::KeyModifiers held;
        const char* runs;  // nullptr: not trapped
    };
    const Case cases[] = {
        {"arrow", scanRight, true, {}, "arrow"},
        {"Shift+arrow", scanRight, true, {.shift = true}, "shift arrow"},
        {"Ctrl+arrow", scanRight, true, {.ctrl = true}, "ctrl arrow"},
        {"Alt+arrow", scanRight, true, {.alt = true}, "arrow"},
        {"Ctrl+Shift+arrow", scanRight, true, {.shift = true, .ctrl = true}, "arrow"},
        {"f", scanF, false, {}, "letter"},
        {"F with Shift", scanF, false, {.shift = true}, "letter"},
        {"Ctrl+F", scanF, false, {.ctrl = true}, nullptr},
        {"Alt+Shift+F", scanF, false, {.shift = true, .alt = true}, nullptr},
    };
    for (const Case& c : cases) {
        KeyTrap t{input};
        std::vector<std::string> ran;
        // The general definition comes first and has the lowest number, so keys 32 and 33 can win
        // only by their closer match, not by their position.
        t.defineKey(15, {.scanCode = scanRight, .extended = true});
        t.defineKey(32, {.scanCode = scanRight, .extended = true, .shift = Shift{.shift = true}});
        t.defineKey(33, {.scanCode = scanRight, .extended = true, .shift = Shift{.ctrl = true}});
        t.defineKey(KeyTrap::keyCount, {.scanCode = scanF, .shift = Shift{}, .eitherShift = true});
        t.enableAllKeys();
        for (const auto& [key, name] : {std::pair{15, "arrow"}, std::pair{32, "shift arrow"},
                                        std::pair{33, "ctrl arrow"}, std::pair{KeyTrap::keyCount, "letter"}}) {
            t.bind(static_cast<std::int16_t>(key), [&ran, name = std::string(name)] { ran.push_back(name); });
        }
        platform::KeyEvent e = down(c.scan, c.extended);
        e.modifiers = c.held;
        EXPECT_EQ(t.recognise(e), c.runs != nullptr) << c.what;
        t.dispatchPendingKeys();
        EXPECT_EQ(ran, c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{}) << c.what;
    }
}

// Defining and taking back share one range check. Keys 15 to 25 and those from 32 up to `keyCount`
// are open to the program; the samples lie at and near the edges of these ranges.
TEST_F(KeyTrapTest, OnlyProgramDefinedKeysCanBeDefined) {
    for (const int key : {1, 10, 14, 26, 30, 31}) {
        EXPECT_THROW(trap.defineKey(key, {.scanCode = 0x2C}), ProgramError) << key;
        EXPECT_THROW(trap.undefineKey(key), ProgramError) << key;
    }
    for (const int key : {15, 19, 25, 32, KeyTrap::keyCount}) {
        EXPECT_NO_THROW(trap.defineKey(key, {.scanCode = 0x2C})) << key;
        EXPECT_NO_THROW(trap.undefineKey(key)) << key;
    }
}

// Binding allows more than defining: 1, 14, 30 and 31 can have a handler although their keys
// cannot be redefined. The numbers 26 to 29 between the two groups are refused, as are 0, negative
// numbers and anything just past `keyCount`.
TEST_F(KeyTrapTest, OnKeyRangeCheck) {
    for (const int key : {0, 26, 27, 28, 29, KeyTrap::keyCount + 1, -1}) {
        EXPECT_THROW(trap.bind(static_cast<std::int16_t>(key), [] {}), ProgramError) << key;
    }
    for (const int key : {1, 14, 15, 25, 30, 31, 32, KeyTrap::keyCount}) {
        EXPECT_NO_THROW(trap.bind(static_cast<std::int16_t>(key), [] {})) << key;
    }
}

// Blocking acts on the dispatch, not on recognition, so the key is on and bound and its handler
// still does not run.
TEST_F(KeyTrapTest, BlockedDispatchRunsNothing) {
    bind(1, "F1");
    trap.enableAllKeys();
    trap.setDispatchBlocked(true);
    trap.recognise(down(scanF1));
    trap.dispatchPendingKeys();
    EXPECT_TRUE(log.empty());
}

// Every run lifts its own suspension, presses its key again and dispatches, so the nesting would
// never end. The trap must stop it with an error that the program cannot trap.
TEST_F(KeyTrapTest, RunawayNestingStopsWithUntrappedOutOfStackSpace) {
    trap.enableAllKeys();
    trap.bind(13, [this] {
        trap.enableAllKeys();
        trap.recognise(down(scanKeypadRight));
        trap.dispatchPendingKeys();
    });
    trap.recognise(down(scanKeypadRight));
    try {
        trap.dispatchPendingKeys();
        FAIL() << "no error";
    } catch (const ProgramError& e) {
        EXPECT_EQ(e.number(), errors::outOfStackSpace);
        EXPECT_FALSE(e.trappable());
    }
    // The error leaves through every nested dispatch, and each level must give back its count on
    // the way out. A remainder here would bring the limit closer for later presses.
    EXPECT_EQ(trap.nesting(), 0);
}

}  // namespace
}  // namespace morv::devices
