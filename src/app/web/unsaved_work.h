// When the page keeps the sprite of the editor screen in the browser's
// storage: whenever it differs from what is safe (the sprite as it came up,
// or as the editor screen showed it again after a save) and from what is
// kept already, at most once a second, the newest. Nothing here knows Emscripten or the storage; the page
// host tells it what the screen shows and writes what it hands back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace morv::app::web {

class UnsavedWork {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::int64_t keepEveryMs = 1000;

    // The editor screen shows the sprite whose file is `file`. The first
    // one of a run is what the user started from (a blank sprite, or a file
    // opened), which needs no keeping.
    void shown(Bytes file);
    // A save wrote the sprite: what the editor screen shows next (the sprite
    // as saved, the save's pages gone) is safe, and nothing waits to be kept.
    // (The save's file is not compared: it holds every frame of the sprite,
    // the editor screen one.)
    void saved();
    // The file to keep now, when one waits and the last keeping is a second
    // old; it counts as kept from here.
    std::optional<Bytes> takeDue(std::int64_t nowMs);
    // Milliseconds until a waiting file is due; none when nothing waits.
    std::optional<std::int64_t> msUntilDue(std::int64_t nowMs) const;

private:
    std::optional<Bytes> safe_;
    std::optional<Bytes> kept_;
    std::optional<Bytes> waiting_;
    std::optional<std::int64_t> keptAtMs_;
};

}  // namespace morv::app::web
