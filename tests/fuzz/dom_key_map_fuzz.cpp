// The page's key events with any code and key text, kind and modifiers: a
// key of the PC keyboard comes as its PC key; a key the PC keyboard lacks
// comes only as the one Latin-1 character it types; a key-up types nothing.
//
// Input: a byte of flags (bit 0 key-down, 1 repeat, 2 Shift, 3 Ctrl, 4 Alt,
// 5 Num Lock), then KeyboardEvent.code, a NUL, and KeyboardEvent.key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/usb_key_map.h"
#include "platform/web/dom_key_map.h"
#include "support/fuzz/promise.h"

namespace {

using morv::fuzzing::promise;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morv::platform;
    if (size < 1) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t nul = rest.find('\0');
    web::DomKey dom;
    dom.code = rest.substr(0, nul);
    dom.key = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
    dom.down = (flags & 1) != 0;
    dom.repeat = (flags & 2) != 0;
    dom.modifiers = {
        .shift = (flags & 4) != 0, .ctrl = (flags & 8) != 0, .alt = (flags & 16) != 0, .numLock = (flags & 32) != 0};

    const auto usage = web::usageOfDomCode(dom.code);
    promise(!usage || (*usage >= 0 && *usage < 256), "a usage of the keyboard page");
    const auto pc = usage ? pcKeyForUsage(*usage, dom.modifiers.ctrl) : std::nullopt;
    const auto event = web::keyEventOfDom(dom);
    if (!event) {
        return 0;
    }
    promise(event->modifiers == dom.modifiers, "the modifiers of the event's own moment");
    if (pc) {
        promise(event->scanCode == pc->scanCode && event->extended == pc->extended, "the USB map's PC key");
        promise(event->down == dom.down, "down or up as the event was");
    } else {
        promise(event->scanCode == 0 && event->down && !dom.modifiers.ctrl, "another keyboard's key only types");
        promise(event->character != 0, "a key the PC keyboard lacks comes only for its character");
    }
    if (!event->down) {
        promise(!event->repeat && event->character == 0, "a key-up neither repeats nor types");
    }
    return 0;
}
