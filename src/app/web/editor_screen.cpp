#include "app/web/editor_screen.h"

#include <cstddef>

#include "editor/editor_state.h"

namespace morv::app::web {

namespace {

namespace layout = editor::layout;

constexpr int editorWidth = 640;  // mode 9
constexpr int editorHeight = 350;

std::uint8_t pixelAt(const platform::Frame& frame, int x, int y) {
    return frame
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)];
}

// How far a grid line drawn from (x, y) in steps of (dx, dy) goes: the
// steps up to its last pixel before black. The cursor's outline, placed
// with exclusive-or, changes the line's colour where it crosses it but
// never makes a pixel of it black.
int lineLength(const platform::Frame& frame, int x, int y, int dx, int dy, int limit) {
    int length = 0;
    while (length < limit && pixelAt(frame, x + (length + 1) * dx, y + (length + 1) * dy) != 0) {
        ++length;
    }
    return length;
}

}  // namespace

std::optional<SpriteSize> editorScreenSprite(const platform::Frame& frame) {
    if (frame.width != editorWidth || frame.height != editorHeight || !frame.pointer.shown ||
        frame.pixels.size() != static_cast<std::size_t>(editorWidth * editorHeight)) {
        return std::nullopt;
    }
    if (pixelAt(frame, layout::gridLeft, layout::gridTop) == 0) {
        return std::nullopt;  // no grid at its corner
    }
    const int pitch = layout::cellPitch;
    const int across = lineLength(frame, layout::gridLeft, layout::gridTop, 1, 0, pitch * layout::maxSpriteWidth + 1);
    const int down = lineLength(frame, layout::gridLeft, layout::gridTop, 0, 1, pitch * layout::maxSpriteHeight + 1);
    if (across % pitch != 0 || down % pitch != 0) {
        return std::nullopt;
    }
    const SpriteSize size{across / pitch, down / pitch};
    if (size.width < 1 || size.width > layout::maxSpriteWidth || size.height < 1 ||
        size.height > layout::maxSpriteHeight) {
        return std::nullopt;
    }
    return size;
}

WorkingArea workingArea(SpriteSize size) {
    return {layout::gridLeft + layout::cellPitch * size.width + 1,
            layout::gridTop + layout::cellPitch * size.height + 1};
}

}  // namespace morv::app::web
