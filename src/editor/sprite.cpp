/*
 * Keeps the frames of a sprite and the index of the one on view, through which at() and set()
 * reach their cells. Frames are only swapped, inserted and taken out here, and each of these keeps
 * that index on the right picture. Cell positions are checked, but frame numbers are not, so
 * callers must pass valid ones.
 */
#include "editor/sprite.h"

#include <utility>

namespace morv::editor {

Sprite::Sprite(int width, int height)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      frames_(1, Cells(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0)) {}

Sprite Sprite::fromFrames(std::span<const spritefile::SpritePixels> frames) {
    if (frames.empty()) {
        return Sprite();
    }
    Sprite sprite(frames[0].width, frames[0].height);
    // A copy of the blank frame, not the vector's own element: assign may
    // free that element before it copies it (libc++ does, as on the page).
    const Cells blank = sprite.frames_[0];
    sprite.frames_.assign(frames.size(), blank);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        Cells& cells = sprite.frames_[f];
        const std::vector<std::uint8_t>& read = frames[f].attributes;
        for (std::size_t k = 0; k < cells.size() && k < read.size(); ++k) {
            // The marker is tested before the mask, which would turn it into an ordinary colour.
            cells[k] = read[k] == spritefile::missingPixel ? 0 : static_cast<std::uint8_t>(read[k] & 0x0F);
        }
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

Sprite::Cells Sprite::bringToView(int frame) {
    Cells own = frames_[static_cast<std::size_t>(frame)];
    // view() follows onView_, so this copy must come before the index changes.
    frames_[static_cast<std::size_t>(frame)] = view();
    onView_ = frame;
    return own;
}

void Sprite::insertFrame(int frame, Cells cells) {
    frames_.insert(frames_.begin() + frame, std::move(cells));
    // With frame 2 on view, an insert at 2 pushes it to 3, and the index follows.
    if (frame <= onView_) {
        ++onView_;
    }
}

Sprite::Cells Sprite::removeFrame(int frame) {
    Cells taken = std::move(frames_[static_cast<std::size_t>(frame)]);
    frames_.erase(frames_.begin() + frame);
    if (onView_ > frame) {
        --onView_;
    }
    return taken;
}

}  // namespace morv::editor
