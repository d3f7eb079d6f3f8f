#include "platform/web/dom_key_map.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/text_input.h"
#include "platform/usb_key_map.h"

namespace morv::platform::web {

namespace {

struct CodeUsage {
    std::string_view code;
    int usage;
};

// The code names of the keys that are not letters, digits or function keys,
// with their USB usages (the names follow the UI Events code table).
constexpr CodeUsage namedKeys[] = {
    {"Enter", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"Minus", 45},
    {"Equal", 46},
    {"BracketLeft", 47},
    {"BracketRight", 48},
    {"Backslash", 49},
    {"IntlHash", 50},
    {"Semicolon", 51},
    {"Quote", 52},
    {"Backquote", 53},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"CapsLock", 57},
    {"PrintScreen", 70},
    {"ScrollLock", 71},
    {"Pause", 72},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"ArrowRight", 79},
    {"ArrowLeft", 80},
    {"ArrowDown", 81},
    {"ArrowUp", 82},
    {"NumLock", 83},
    {"NumpadDivide", 84},
    {"NumpadMultiply", 85},
    {"NumpadSubtract", 86},
    {"NumpadAdd", 87},
    {"NumpadEnter", 88},
    {"Numpad1", 89},
    {"Numpad2", 90},
    {"Numpad3", 91},
    {"Numpad4", 92},
    {"Numpad5", 93},
    {"Numpad6", 94},
    {"Numpad7", 95},
    {"Numpad8", 96},
    {"Numpad9", 97},
    {"Numpad0", 98},
    {"NumpadDecimal", 99},
    {"IntlBackslash", 100},
    {"ContextMenu", 101},
    {"IntlRo", 135},
    {"KanaMode", 136},
    {"IntlYen", 137},
    {"Convert", 138},
    {"NonConvert", 139},
    {"ControlLeft", 224},
    {"ShiftLeft", 225},
    {"AltLeft", 226},
    {"MetaLeft", 227},
    {"ControlRight", 228},
    {"ShiftRight", 229},
    {"AltRight", 230},
    {"MetaRight", 231},
    // Older browsers' names for the Windows keys.
    {"OSLeft", 227},
    {"OSRight", 231},
};

constexpr std::array namedCodes = [] {
    std::array<std::string_view, std::size(namedKeys)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = namedKeys[i].code;
    }
    return names;
}();

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// "F1".."F12" to 1..12, otherwise 0.
int functionKeyNumber(std::string_view code) {
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') {
        return 0;
    }
    int number = 0;
    for (const char c : code.substr(1)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 12 && code[1] != '0' ? number : 0;
}

// The one Latin-1 character `key` names ("a", "é", " "), or 0 when it names
// a key ("Enter", "ArrowUp"), a dead key, or a character beyond Latin-1.
std::uint8_t typedCharacter(std::string_view key) {
    const std::string latin1 = latin1FromTypedText(key);
    if (latin1.size() != 1) {
        return 0;
    }
    // "Enter" would give nothing, but so must multi-character key names that
    // happen to hold one Latin-1 letter after dropping the rest: only a key
    // value that is exactly that character counts.
    const auto c = static_cast<unsigned char>(latin1.front());
    const std::size_t encodedLength = c < 0x80 ? 1 : 2;
    return key.size() == encodedLength ? c : 0;
}

}  // namespace

std::optional<int> usageOfDomCode(std::string_view code) {
    if (startsWith(code, "Key") && code.size() == 4 && code[3] >= 'A' && code[3] <= 'Z') {
        return 4 + (code[3] - 'A');
    }
    if (startsWith(code, "Digit") && code.size() == 6 && code[5] >= '0' && code[5] <= '9') {
        return code[5] == '0' ? 39 : 30 + (code[5] - '1');  // the row runs 1..9, 0
    }
    if (const int f = functionKeyNumber(code); f != 0) {
        return f <= 10 ? 57 + f : 68 + (f - 11);  // F1..F10 are 58..67, F11 and F12 68 and 69
    }
    const auto* found = std::find_if(std::begin(namedKeys), std::end(namedKeys),
                                     [code](const CodeUsage& named) { return named.code == code; });
    if (found == std::end(namedKeys)) {
        return std::nullopt;
    }
    return found->usage;
}

std::span<const std::string_view> namedDomCodes() { return namedCodes; }

std::optional<KeyEvent> keyEventOfDom(const DomKey& dom) {
    const KeyModifiers& held = dom.modifiers;
    const std::uint8_t typed = dom.down ? typedCharacter(dom.key) : 0;
    const std::optional<int> usage = usageOfDomCode(dom.code);
    const std::optional<PcKey> pc = usage ? pcKeyForUsage(*usage, held.ctrl) : std::nullopt;
    if (!pc) {
        if (typed == 0 || held.ctrl) {
            return std::nullopt;
        }
        KeyEvent character;  // a key of another keyboard that types a letter we have
        character.modifiers = held;
        character.character = typed;
        return character;
    }
    KeyEvent event;
    event.scanCode = pc->scanCode;
    event.extended = pc->extended;
    event.down = dom.down;
    event.repeat = dom.down && dom.repeat;
    event.modifiers = held;
    if (!dom.down) {
        return event;
    }
    // With Ctrl held `key` is the layout's own letter, which picks the
    // control character as the SDL host's key symbol does.
    event.character = characterWithoutText(*pc, typed, held.ctrl);
    if (event.character == 0 && !held.ctrl && typesText(*pc)) {
        event.character = typed;
    }
    event.character = applyKeypadShift(*pc, held, event.character);
    return event;
}

}  // namespace morv::platform::web
