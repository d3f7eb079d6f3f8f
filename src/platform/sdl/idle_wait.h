// How long the host may sleep when the program polls and nothing is there.
//
// Input ends a wait the moment it arrives, so a wait's length costs no
// latency; what it costs is the program's loop coming round less often,
// which matters only while something is happening. Right after input the
// wait is short; after a quiet second it is longer, so that an editor
// nobody touches wakes forty times a second rather than five hundred; 25 ms is still under half of the timer's 55 ms tick.
#pragma once

#include <cstdint>

namespace morv::platform {

inline constexpr int kBusyIdleWaitMs = 2;
inline constexpr int kQuietIdleWaitMs = 25;
inline constexpr std::int64_t kQuietAfterUs = 1'000'000;

// The idle wait when the last input arrived `quietUs` ago.
constexpr int idleWaitMs(std::int64_t quietUs) { return quietUs >= kQuietAfterUs ? kQuietIdleWaitMs : kBusyIdleWaitMs; }

}  // namespace morv::platform
