#include "app/web/kept_work.h"

#include <emscripten.h>
#include <unistd.h>

#include "app/web/page_files.h"
#include "spritefile/file_system.h"
#include "spritefile/safe_write.h"

namespace morv::app::web {

namespace {

// The bodies are JavaScript, which the C++ format would break.
// clang-format off
EM_JS(void, morv_work_kept, (int present), { Module.morvApp.workKept(present !== 0); });
// clang-format on

}  // namespace

void keepWork(std::span<const std::uint8_t> file) {
    // Written whole or not at all, as a save is; not through the page's
    // files, whose renames are the user's saves, but with their permissions,
    // since the page's file system applies no umask.
    PageFileSystem files;
    const spritefile::WriteResult written = spritefile::writeFileSafely(files, keptWorkFile, file);
    morv_work_kept(written.ok() ? 1 : 0);
}

void forgetKeptWork() {
    ::unlink(keptWorkFile);
    morv_work_kept(0);
}

}  // namespace morv::app::web
