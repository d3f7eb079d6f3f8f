// MORVANTILUX: the program on a real window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "devices/error.h"
#include "editor/program.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
    // The command line is read, and a FILE opened, before any window opens.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const morv::app::Start start = morv::app::readCommandLine(args, std::cout, std::cerr);
    if (start.exitNow) {
        std::cout.flush();
        return static_cast<int>(*start.exitNow);
    }

    std::unique_ptr<morv::platform::SdlHost> host;
    try {
        host = std::make_unique<morv::platform::SdlHost>();
    } catch (const morv::platform::HostStartError& e) {
        std::fprintf(stderr, "morvantilux: %s\n", e.what());
        return 1;
    }
    try {
        morv::spritefile::PosixFileSystem files;
        morv::editor::runProgram(*host, files, start.frames);
    } catch (const morv::devices::EndSignal&) {
        host.reset();  // closes the window and the audio device before the process goes
        return 0;
    }
}
