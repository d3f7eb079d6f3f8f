// MORVANTILUX in a web page: the entries the page calls. The page starts the
// program once its stored files are loaded, again from its button after an
// ending, and with a file the user opened in the page as `morvantilux FILE`
// starts with it; it lists the keys of the command table, and it runs the
// companion tool on the stored sprites (their pictures, masks, packs and
// loader programs).
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_entry.h"
#include "app/web/page_files.h"
#include "app/web/page_host.h"
#include "app/web/unsaved_work.h"
#include "editor/key_help.h"
#include "editor/program.h"
#include "pngread/sprite_opener.h"
#include "sprite_tool.h"

namespace {

// The bodies are JavaScript, which the C++ format would break.
// clang-format off
EM_JS(void, morv_program_ended, (const char* how), { Module.morvApp.programEnded(UTF8ToString(how)); });
EM_JS(void, morv_page_note, (const char* text), { Module.morvApp.note(UTF8ToString(text)); });
EM_JS(void, morv_console_error, (const char* text), { console.error(UTF8ToString(text)); });
// clang-format on

const char* endingName(morv::devices::EndReason reason) {
    using morv::devices::EndReason;
    switch (reason) {
    case EndReason::noMouse: return "no mouse";
    case EndReason::quitConfirmed: return "quit";
    case EndReason::fatalError: return "fatal error";
    case EndReason::unhandledError: return "unhandled error";
    case EndReason::breakKey: return "break";
    case EndReason::windowClosed: return "closed";
    }
    return "ended";
}

// What the companion tool printed in its last run.
std::string& toolOutput() {
    static std::string text;
    return text;
}
std::string& toolErrors() {
    static std::string text;
    return text;
}

// What the opening of a FILE had to say goes beside the picture, once.
void tellNotes(std::ostringstream& err) {
    if (!err.str().empty()) {
        morv_page_note(err.str().c_str());
        err.str("");
    }
}

}  // namespace

extern "C" {

// Runs the program until it ends; the page hears of the ending. It returns
// to the page at the program's first wait (Asyncify) and goes on from there.
// `file`, when not empty, is read as the command line's FILE would be: the
// sprite is continued, or what was wrong with it told and nothing run.
EMSCRIPTEN_KEEPALIVE void morv_start(const char* file) {
    std::vector<std::string> args;
    if (file != nullptr && *file != '\0') {
        args.emplace_back(file);  // copied: the page frees it at the first wait
    }
    // The FILE is read where the page put it, so that what is said about it
    // names the file as the user knows it; the program then runs in the
    // stored folder, where a save without a directory lands.
    ::chdir(morv::app::web::openFolder);
    std::ostringstream out;
    std::ostringstream err;
    morv::app::web::UnsavedWork work;
    morv::app::web::PageFiles files(work);
    morv::editor::SpriteWatch watch;
    const morv::app::HostMaker makeHost = [&err, &work, &watch]() -> std::unique_ptr<morv::platform::Host> {
        tellNotes(err);
        ::chdir(morv::app::web::spriteFolder);
        return std::make_unique<morv::app::web::PageHost>(work, watch);
    };
    const char* how = "ended";
    try {
        const morv::app::Ending ending = morv::app::runMain(args, makeHost, files, out, err, &watch);
        tellNotes(err);
        how = ending.reason ? endingName(*ending.reason) : "refused";
    } catch (const std::exception& e) {
        // Not one of the program's endings: a fault of the page's host.
        morv_console_error((std::string("morvantilux: ") + e.what()).c_str());
        how = "failed";
    }
    morv_program_ended(how);
}

// The keys of the editor's command table, one line a command: its keys, a
// tab and what it does, in the table's order (as --help and the manual
// page list them).
EMSCRIPTEN_KEEPALIVE const char* morv_key_help() {
    static const std::string text = [] {
        std::string lines;
        for (const morv::editor::KeyHelpLine& line : morv::editor::keyHelpLines()) {
            lines.append(line.keys).append("\t").append(line.help).append("\n");
        }
        return lines;
    }();
    return text.c_str();
}

// The reason a file of `bytes` bytes is refused before the page reads it
// into memory, in the opener's words; "" when its size is no reason.
EMSCRIPTEN_KEEPALIVE const char* morv_size_refusal(double bytes) {
    static std::string reason;
    const auto size = bytes >= 0x1p63 ? UINT64_MAX : static_cast<std::uint64_t>(std::max(bytes, 0.0));
    reason = morv::pngread::refusalOfSize(size).value_or("");
    return reason.c_str();
}

// What the command line would say, refusing `file` (a name in the page's
// folder for opened files): "" when it would open. A running program is
// closed for a file only once this has found nothing wrong with it.
EMSCRIPTEN_KEEPALIVE const char* morv_open_refusal(const char* file) {
    static std::string refusal;
    std::string before(PATH_MAX, '\0');
    const bool knowsWhere = ::getcwd(before.data(), before.size()) != nullptr;
    ::chdir(morv::app::web::openFolder);
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{file};
    const morv::app::Start start = morv::app::readCommandLine(args, out, err);
    if (knowsWhere) {
        ::chdir(before.c_str());
    }
    refusal = start.exitNow ? err.str() : "";
    return refusal.c_str();
}

// The companion tool on files of the page, as `morvantilux-sprite WORDS`
// runs: `count` words. What it prints is kept for morv_tool_output and
// morv_tool_errors until the next run. Returns its exit status.
EMSCRIPTEN_KEEPALIVE int morv_tool(int count, const char* const* words) {
    const std::vector<std::string> args(words, words + std::max(count, 0));
    morv::app::web::PageFileSystem fs;
    std::ostringstream out;
    std::ostringstream err;
    const auto code = morv::spritetool::runSpriteTool(args, fs, out, err);
    toolOutput() = out.str();
    toolErrors() = err.str();
    return static_cast<int>(code);
}

// What the last run of the tool printed on its standard output.
EMSCRIPTEN_KEEPALIVE const char* morv_tool_output() { return toolOutput().c_str(); }

// What it printed on its standard error: its one-line reasons and warnings.
EMSCRIPTEN_KEEPALIVE const char* morv_tool_errors() { return toolErrors().c_str(); }

}  // extern "C"
