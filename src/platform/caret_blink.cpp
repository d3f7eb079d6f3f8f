#include "platform/caret_blink.h"

#include <algorithm>

#include "platform/host.h"

namespace morv::platform {

static_assert(CaretBlink::toggleUs == std::int64_t{caretBlinkMs} * 1000);

bool CaretBlink::lit(std::int64_t nowUs) const {
    const std::int64_t since = nowUs - sinceUs_;
    return since < 0 || (since / toggleUs) % 2 == 0;
}

std::optional<std::int64_t> CaretBlink::nextChangeUs(std::int64_t nowUs) const {
    const std::int64_t since = std::max<std::int64_t>(nowUs - sinceUs_, 0);
    return sinceUs_ + (since / toggleUs + 1) * toggleUs;
}

}  // namespace morv::platform
