// The sprite being edited: its size and, for each of its frames, the colour
// of every cell. The editing commands change the frame on view, and the
// screen then shows the cells they changed; what a save writes for that frame
// is still captured from the preview, which shows it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "spritefile/sprite_pixels.h"

namespace morv::editor {

class Sprite {
public:
    using Cells = std::vector<std::uint8_t>;  // one frame: rows top first, a colour 0 to 15 a cell

    Sprite() = default;
    // A sprite of one frame of the given size in colour 0.
    Sprite(int width, int height);
    // The frames of a file, all of the first one's size; a cell the file did
    // not hold (the rows an older editor cut off) is colour 0, as the screen
    // shows it. The first frame is on view.
    static Sprite fromFrames(std::span<const spritefile::SpritePixels> frames);

    int width() const { return width_; }
    int height() const { return height_; }
    int cellCount() const { return width_ * height_; }
    bool contains(int column, int row) const { return column >= 0 && column < width_ && row >= 0 && row < height_; }
    // The cell index the undo history and the commands use: row * width + column.
    int cellIndex(int column, int row) const { return row * width_ + column; }

    // The frame on view. Cells outside the sprite are never read or written:
    // at() is 0 there and set() does nothing.
    std::uint8_t at(int column, int row) const;
    void set(int column, int row, std::uint8_t colour);
    std::uint8_t atIndex(int cell) const { return view()[static_cast<std::size_t>(cell)]; }
    void setIndex(int cell, std::uint8_t colour) { view()[static_cast<std::size_t>(cell)] = colour & 0x0F; }
    std::span<const std::uint8_t> cells() const { return view(); }
    // The cells from `cell` on take the colours of `colours`, one each.
    void copyRun(int cell, std::span<const std::uint8_t> colours) {
        std::transform(colours.begin(), colours.end(), view().begin() + cell,
                       [](std::uint8_t colour) { return static_cast<std::uint8_t>(colour & 0x0F); });
    }

    // The frames, counted from 0.
    int frameCount() const { return static_cast<int>(frames_.size()); }
    int frameOnView() const { return onView_; }
    std::span<const std::uint8_t> frameCells(int frame) const { return frames_[static_cast<std::size_t>(frame)]; }
    // Frame `frame` comes on view holding the cells of the frame on view
    // before, and its own cells are handed back: the screen still shows the
    // old ones, and the caller changes them one run at a time, so that the
    // frame on view is always what the screen shows.
    Cells bringToView(int frame);
    // A frame of these cells at place `frame` (0 to frameCount()), not on
    // view; the frames from there on move up one.
    void insertFrame(int frame, Cells cells);
    // Takes out a frame that is not on view and gives its cells back.
    Cells removeFrame(int frame);

    friend bool operator==(const Sprite&, const Sprite&) = default;

private:
    Cells& view() { return frames_[static_cast<std::size_t>(onView_)]; }
    const Cells& view() const { return frames_[static_cast<std::size_t>(onView_)]; }

    int width_ = 0;
    int height_ = 0;
    std::vector<Cells> frames_ = std::vector<Cells>(1);
    int onView_ = 0;
};

}  // namespace morv::editor
