// The sprite being edited: its size and the colour of every cell. The editing
// commands change it and the screen then shows the cells they changed; what a
// save writes is still captured from the preview, which shows this sprite.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "spritefile/sprite_pixels.h"

namespace morv::editor {

class Sprite {
public:
    Sprite() = default;
    // A sprite of the given size in colour 0.
    Sprite(int width, int height);
    // The cells of a sprite read from a file; a cell the file did not hold
    // (the rows an older editor cut off) is colour 0, as the screen shows it.
    static Sprite fromPixels(const spritefile::SpritePixels& pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    int cellCount() const { return width_ * height_; }
    bool contains(int column, int row) const { return column >= 0 && column < width_ && row >= 0 && row < height_; }
    // The cell index the undo history and the commands use: row * width + column.
    int cellIndex(int column, int row) const { return row * width_ + column; }

    // Cells outside the sprite are never read or written: at() is 0 there
    // and set() does nothing.
    std::uint8_t at(int column, int row) const;
    void set(int column, int row, std::uint8_t colour);
    std::uint8_t atIndex(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }
    void setIndex(int cell, std::uint8_t colour) { cells_[static_cast<std::size_t>(cell)] = colour & 0x0F; }

    // Rows top first, one colour index 0 to 15 a cell.
    std::span<const std::uint8_t> cells() const { return cells_; }

    friend bool operator==(const Sprite&, const Sprite&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> cells_;
};

}  // namespace morv::editor
