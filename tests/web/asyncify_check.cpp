// The program ends and reports its errors by exceptions thrown from deep
// inside nested key handlers, often while a wait is under way further up;
// in the page every wait is an Asyncify sleep. This checks, in the
// Emscripten that builds the page, that exceptions and sleeps go together:
// a throw after sleeps reaches its handler frames further out, destructors
// run on the way, a handler that sleeps can rethrow, and the program goes on
// sleeping afterwards. It prints one line a case and exits non-zero on a
// case that went wrong.
#include <emscripten.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// The bodies are JavaScript, which the C++ format would break.
// clang-format off
EM_ASYNC_JS(void, sleep_ms, (double ms), { await new Promise((resolve) => setTimeout(resolve, ms)); });
// clang-format on

struct Ending {
    int code;
};

int released = 0;
struct Guard {
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++released; }
};

int failures = 0;
int checks = 0;
void check(bool ok, const char* what) {
    ++checks;
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) {
        ++failures;
    }
}

// A handler nested `depth` deep that sleeps at every level and throws at the bottom.
void nested(int depth) {
    const Guard guard;
    sleep_ms(1);
    if (depth == 0) {
        emscripten_sleep(1);
        throw Ending{7};
    }
    try {
        nested(depth - 1);
    } catch (const std::runtime_error&) {
        check(false, "an ending caught as an error");
    }
}

}  // namespace

int main() {
    released = 0;
    int caught = 0;
    try {
        nested(5);
    } catch (const Ending& e) {
        caught = e.code;
    }
    check(caught == 7, "an exception thrown after sleeps reaches the outermost handler");
    check(released == 6, "every frame's destructor ran on the way out");

    std::string message;
    try {
        try {
            sleep_ms(1);
            throw std::runtime_error("Illegal function call");
        } catch (const std::runtime_error&) {
            sleep_ms(2);  // the fatal-error screen waits for a key, then the ending goes on
            throw;
        }
    } catch (const std::exception& e) {
        sleep_ms(1);
        message = e.what();
    }
    check(message == "Illegal function call", "a handler that sleeps rethrows the same exception");

    int rounds = 0;
    for (int i = 0; i < 3; ++i) {
        try {
            sleep_ms(1);
            throw i;
        } catch (int n) {
            rounds += n == i ? 1 : 0;
        }
    }
    check(rounds == 3, "sleeping and throwing again after a caught exception");
    std::printf("%d passed, %d failed\n", checks - failures, failures);
    return failures == 0 ? 0 : 1;
}
