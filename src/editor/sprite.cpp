#include "editor/sprite.h"

namespace morv::editor {

Sprite::Sprite(int width, int height)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

Sprite Sprite::fromPixels(const spritefile::SpritePixels& pixels) {
    Sprite sprite(pixels.width, pixels.height);
    for (std::size_t k = 0; k < sprite.cells_.size() && k < pixels.attributes.size(); ++k) {
        const std::uint8_t colour = pixels.attributes[k];
        sprite.cells_[k] = colour == spritefile::missingPixel ? 0 : static_cast<std::uint8_t>(colour & 0x0F);
    }
    return sprite;
}

std::uint8_t Sprite::at(int column, int row) const {
    return contains(column, row) ? atIndex(cellIndex(column, row)) : 0;
}

void Sprite::set(int column, int row, std::uint8_t colour) {
    if (contains(column, row)) {
        setIndex(cellIndex(column, row), colour);
    }
}

}  // namespace morv::editor
