// A promise a fuzz target holds the code to: a broken one names itself on
// the error stream and aborts, which libFuzzer and the corpus runner both
// report as a crash with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace morv::fuzzing {

inline void promise(bool kept, const char* what) {
    if (!kept) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

}  // namespace morv::fuzzing
