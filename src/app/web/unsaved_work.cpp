/*
 * Decides when a changed sprite is due for keeping, by comparing its encoded file with the safe
 * one and the kept one. A differing file waits, a newer one replaces it, and takeDue hands it out
 * once msUntilDue reaches zero.
 */
#include "app/web/unsaved_work.h"

#include <algorithm>

#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace morv::app::web {

std::vector<std::uint8_t> keptSpriteFile(const editor::Sprite& sprite) {
    std::vector<spritefile::SpritePixels> frames;
    frames.reserve(static_cast<std::size_t>(sprite.frameCount()));
    for (int f = 0; f < sprite.frameCount(); ++f) {
        const std::span<const std::uint8_t> cells = sprite.frameCells(f);
        frames.push_back({sprite.width(), sprite.height(), {cells.begin(), cells.end()}});
    }
    return spritefile::encodeSpriteFile(spritefile::framesData(frames));
}

void UnsavedWork::shownSprite(const editor::Sprite& sprite) {
    // After a save safe_ is empty, so even an unchanged sprite goes on to become the safe one.
    if (safe_ && lastSprite_ == sprite) {
        return;
    }
    lastSprite_ = sprite;
    shown(keptSpriteFile(sprite));
}

void UnsavedWork::shown(Bytes file) {
    if (!safe_) {
        safe_ = std::move(file);
        return;
    }
    if (file == *safe_ || (kept_ && file == *kept_)) {
        waiting_.reset();  // back to what is safe or kept: nothing new to keep
        return;
    }
    waiting_ = std::move(file);
}

void UnsavedWork::saved() {
    // keptAtMs_ stays, so the one-second spacing holds across a save.
    safe_.reset();
    kept_.reset();
    waiting_.reset();
}

std::optional<UnsavedWork::Bytes> UnsavedWork::takeDue(std::int64_t nowMs) {
    if (!waiting_ || msUntilDue(nowMs).value_or(1) > 0) {
        return std::nullopt;
    }
    kept_ = std::move(*waiting_);
    // A moved-from optional still holds a value; without this the file would seem to wait on.
    waiting_.reset();
    keptAtMs_ = nowMs;
    return kept_;
}

std::optional<std::int64_t> UnsavedWork::msUntilDue(std::int64_t nowMs) const {
    if (!waiting_) {
        return std::nullopt;
    }
    if (!keptAtMs_) {
        return 0;
    }
    // Kept at 5000 and asked at 5400, this gives 600; at 6200 it gives 0.
    return std::max<std::int64_t>(0, *keptAtMs_ + keepEveryMs - nowMs);
}

}  // namespace morv::app::web
