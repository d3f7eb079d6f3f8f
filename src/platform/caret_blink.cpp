#include "platform/caret_blink.h"

#include <algorithm>

#include "platform/host.h"

namespace morv::platform {

static_assert(CaretBlink::toggleUs == std::int64_t{caretBlinkMs} * 1000);

bool CaretBlink::lit(std::int64_t nowUs) const {
    const std::int64_t since = nowUs - sinceUs_;
    if (since < 0 || since >= steadyAfterUs) {
        return true;
    }
    return (since / toggleUs) % 2 == 0;
}

std::optional<std::int64_t> CaretBlink::nextChangeUs(std::int64_t nowUs) const {
    const std::int64_t since = std::max<std::int64_t>(nowUs - sinceUs_, 0);
    if (since >= steadyAfterUs) {
        return std::nullopt;
    }
    const std::int64_t nextToggle = (since / toggleUs + 1) * toggleUs;
    if (nextToggle < steadyAfterUs) {
        return sinceUs_ + nextToggle;
    }
    // The last toggle before the steady light: a dark caret lights up for
    // good at steadyAfterUs; a lit one simply stays.
    return lit(nowUs) ? std::nullopt : std::optional<std::int64_t>(sinceUs_ + steadyAfterUs);
}

}  // namespace morv::platform
