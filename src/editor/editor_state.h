// EditorState, the record the editor's routines share (cursor, colour, grid
// origin, sprite size, capture buffer, cursor image, mouse gateway), and the
// layout constants of the editor. The Editor keeps a few values of its own
// beside it (the undo history, where the run stands, the dialogs' answers);
// this record holds what the routines hand each other.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "devices/mouse.h"
#include "spritefile/sprite_pixels.h"

namespace morv::editor {

// The editor's values are 16-bit two's-complement integers; arithmetic is
// done wider and wrapped back explicitly.
constexpr std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }

namespace layout {
inline constexpr int cellPitch = 5;
inline constexpr int gridLeft = 150;
inline constexpr int gridTop = 50;
inline constexpr int previewLeft = 40;
inline constexpr int previewTop = 50;
inline constexpr int editorMode = 9;
inline constexpr int maxSpriteWidth = spritefile::maxSpriteWidth;
inline constexpr int maxSpriteHeight = spritefile::maxSpriteHeight;
inline constexpr int gridAttribute = 14;
// The ring of the preview's backdrop outside its frame, which leaves it
// short of the header above and of the grid to the right.
inline constexpr int backdropMargin = 6;
inline constexpr int cursorAttribute = 2;
// The readout "cursor: 49 , 90 " is the longest there is; shorter ones are
// padded with blanks to its length so no digits of an older one remain.
inline constexpr std::size_t readoutWidth = 16;
}  // namespace layout

struct EditorState {
    std::int16_t cursorColumn = 0;
    std::int16_t cursorRow = 0;
    std::int16_t currentColour = 0;
    std::int16_t gridLeft = 0;
    std::int16_t gridTop = 0;
    std::int16_t spriteWidth = 0;
    std::int16_t spriteHeight = 0;
    // Holds the captured preview; sized for the whole image record of the sprite.
    std::vector<std::uint16_t> captureBuffer;
    std::array<std::uint16_t, 26> cursorImage{};
    devices::MouseGateway mouseGateway;
    std::int16_t mouseResetResult = 0;
};

}  // namespace morv::editor
