// The page's files: the program's own file system (the POSIX calls of the
// safe writer, into the folder the page keeps in its browser storage), which
// tells the page about every file a save has put in place, so that the page
// keeps it across reloads, lists it and offers it as a download. A save
// makes the sprite safe: the unsaved work kept for it goes.
#pragma once

#include <cstdint>
#include <string>

#include "app/web/unsaved_work.h"
#include "spritefile/file_system.h"

namespace morv::app::web {

// Where the page's own storage is mounted; the program runs in it.
inline constexpr const char* spriteFolder = "/sprites";
// Where the page puts a file the user opens (editor_page.js knows it too).
inline constexpr const char* openFolder = "/open";

// The page's file system as a writer sees it. It applies no umask (its
// umask call answers 0777 and changes nothing): a file gets the bits it is
// made with. Its files are in memory, and the page puts its folders into
// the browser's storage itself once a save or a keeping of unsaved work is
// over (editor_page.js, persist), in one store: a sync has nothing to do.
// (The file system's own sync would store the whole folder and sleep until
// the browser is done, twice in every save, with the program's stack set
// aside in the middle of the save.)
class PageFileSystem : public spritefile::ForwardingFileSystem {
public:
    std::uint32_t newFilePermissions() override { return 0666; }
    int sync(int) override { return 0; }
    int syncDirectory(const std::string&) override { return 0; }
};

// The file system of the program's saves.
class PageFiles final : public PageFileSystem {
public:
    explicit PageFiles(UnsavedWork& work) : work_(work) {}

    // The rename is the moment a save's file is whole under its name. (The
    // page's file system makes no unnamed files, so every save ends in one.)
    int rename(const std::string& from, const std::string& to) override;

private:
    UnsavedWork& work_;
};

}  // namespace morv::app::web
