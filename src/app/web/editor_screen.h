// What the page reads off the editor screen it shows: whether it is up, and
// the sprite's size (from the grid it draws). Nothing here knows
// Emscripten, so the native tests run it against frames of the real program
// on the headless host.
#pragma once

#include <optional>

#include "platform/host.h"

namespace morv::app::web {

struct SpriteSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const SpriteSize&, const SpriteSize&) = default;
};

// The sprite whose editor screen `frame` shows: mode 9's page with the
// mouse pointer shown on it and a grid at the editor's place; none for any
// other screen (a question on page 1, the instructions, the end screens).
std::optional<SpriteSize> editorScreenSprite(const platform::Frame& frame);

// The part of the editor screen the user works in, from the top left
// corner: the preview and the whole grid; x below `right`, y below `bottom`.
struct WorkingArea {
    int right = 0;
    int bottom = 0;
    friend bool operator==(const WorkingArea&, const WorkingArea&) = default;
};
WorkingArea workingArea(SpriteSize size);

}  // namespace morv::app::web
