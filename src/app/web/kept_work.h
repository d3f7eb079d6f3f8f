// The one unsaved sprite the page keeps in the browser's storage, in a
// folder of its own beside the stored sprites: written when due, removed
// when a save has made it safe; the page lists it as "Continue unsaved
// work" and persists the folder.
#pragma once

#include <cstdint>
#include <span>

namespace morv::app::web {

// Mounted in the browser's storage by the page (editor_page.js knows it too).
inline constexpr const char* keptWorkFolder = "/unsaved";
inline constexpr const char* keptWorkFile = "/unsaved/unsaved work.spr";

void keepWork(std::span<const std::uint8_t> file);
void forgetKeptWork();

}  // namespace morv::app::web
