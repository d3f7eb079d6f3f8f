#include "app/web/page_files.h"

#include <emscripten.h>

#include "app/web/kept_work.h"

namespace morv::app::web {

namespace {

// The page looks at the file once the program sleeps again: the save is
// then over (its read-back included).
// The bodies are JavaScript, which the C++ format would break.
// clang-format off
EM_JS(void, morv_file_saved, (const char* path), { Module.morvApp.fileSaved(UTF8ToString(path)); });
// clang-format on

}  // namespace

int PageFiles::rename(const std::string& from, const std::string& to) {
    const int error = PageFileSystem::rename(from, to);
    if (error == 0) {
        morv_file_saved(to.c_str());
        work_.saved();
        forgetKeptWork();
    }
    return error;
}

}  // namespace morv::app::web
