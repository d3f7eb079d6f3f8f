/*
 * Takes the editor from its arguments to an Ending: a status from the command line returns before
 * a host is made, and the EndSignal thrown out of the running program supplies the reason.
 */
#include "app/main_entry.h"

#include <ostream>

#include "editor/program.h"

namespace morv::app {

Ending runMain(std::span<const std::string> args, const HostMaker& makeHost, spritefile::FileSystem& files,
               std::ostream& out, std::ostream& err, editor::SpriteWatch* watch) {
    const Start start = readCommandLine(args, out, err);
    if (start.exitNow) {
        return {*start.exitNow, std::nullopt};
    }
    std::unique_ptr<platform::Host> host;
    try {
        // Only HostStartError becomes noDisplay; another exception from the maker passes to the
        // caller.
        host = makeHost();
    } catch (const platform::HostStartError& e) {
        err << "morvantilux: " << e.what() << '\n';
        return {ExitStatus::noDisplay, std::nullopt};
    }
    try {
        editor::runProgram(*host, files, start.frames, watch);
    } catch (const devices::EndSignal& signal) {
        host.reset();  // closes the window and the audio device before the main goes on
        return {ExitStatus::done, signal.reason};
    }
}

}  // namespace morv::app
