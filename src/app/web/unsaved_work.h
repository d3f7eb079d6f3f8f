// When the page keeps the sprite of the editor screen in the browser's
// storage: whenever it differs from what is safe (the sprite as it came up,
// or as the editor screen showed it again after a save) and from what is
// kept already, at most once a second, the newest. The sprite is kept whole,
// every frame, as the file a save writes. Nothing here knows Emscripten or
// the storage; the page host tells it what the editor screen shows and
// writes what it hands back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/sprite.h"

namespace morv::app::web {

// The sprite file a save of `sprite` writes: every frame's record, as the
// editor saves them.
std::vector<std::uint8_t> keptSpriteFile(const editor::Sprite& sprite);

class UnsavedWork {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::int64_t keepEveryMs = 1000;

    // The editor screen shows `sprite`. Its file is made only when the
    // sprite differs from the one shown before, or nothing is safe yet.
    void shownSprite(const editor::Sprite& sprite);
    // The editor screen shows the sprite whose file is `file`. The first
    // one of a run is what the user started from (a blank sprite, or a file
    // opened), which needs no keeping.
    void shown(Bytes file);
    // A save wrote the sprite: what the editor screen shows next (the sprite
    // as saved, the save's pages gone) is safe, and nothing waits to be kept.
    void saved();
    // The file to keep now, when one waits and the last keeping is a second
    // old; it counts as kept from here.
    std::optional<Bytes> takeDue(std::int64_t nowMs);
    // Milliseconds until a waiting file is due; none when nothing waits.
    std::optional<std::int64_t> msUntilDue(std::int64_t nowMs) const;

private:
    std::optional<editor::Sprite> lastSprite_;
    std::optional<Bytes> safe_;
    std::optional<Bytes> kept_;
    std::optional<Bytes> waiting_;
    std::optional<std::int64_t> keptAtMs_;
};

}  // namespace morv::app::web
