// The one error type of the device services and the program's end signals.
//
// A failing operation throws `ProgramError` with a number and the message of
// the system's message table. The program's error trap catches it and shows
// the fatal-error screen; an error that the trap must not take (one raised
// while that screen runs, or the nesting limit of key handlers) carries
// `trappable == false` and goes straight to the unhandled-error report.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morv::devices {

namespace errors {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int overflow = 6;
inline constexpr int outOfMemory = 7;
inline constexpr int subscriptOutOfRange = 9;
inline constexpr int typeMismatch = 13;
inline constexpr int outOfStackSpace = 28;
inline constexpr int badFileNameOrNumber = 52;
inline constexpr int diskFull = 61;
inline constexpr int tooManyFiles = 67;
inline constexpr int permissionDenied = 70;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
}  // namespace errors

// The text of an error number, as the system's message table gives it.
std::string_view errorMessage(int number);

class ProgramError : public std::runtime_error {
public:
    explicit ProgramError(int number, bool trappable = true)
        : std::runtime_error(std::string(errorMessage(number))), number_(number), trappable_(trappable) {}

    int number() const { return number_; }
    bool trappable() const { return trappable_; }

private:
    int number_;
    bool trappable_;
};

// Thrown when Ctrl+C or Ctrl+Break is read by a line input, after "*Break*"
// has been printed; the program frame finishes the ending.
struct BreakRequested {};

// How the program ended. Every ending throws an `EndSignal`; `main` catches
// it, releases the host (which closes the window) and exits with status 0.
enum class EndReason {
    noMouse,
    quitConfirmed,
    fatalError,
    unhandledError,
    breakKey,
    windowClosed,
};

struct EndSignal {
    EndReason reason;
};

}  // namespace morv::devices
