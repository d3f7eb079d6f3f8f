// MORVANTILUX: the program on a real window.
#include <cstdio>
#include <memory>

#include "devices/error.h"
#include "editor/program.h"
#include "platform/sdl/sdl_host.h"

int main() {
    std::unique_ptr<morv::platform::SdlHost> host;
    try {
        host = std::make_unique<morv::platform::SdlHost>();
    } catch (const morv::platform::HostStartError& e) {
        std::fprintf(stderr, "morvantilux: %s\n", e.what());
        return 1;
    }
    try {
        morv::editor::runProgram(*host);
    } catch (const morv::devices::EndSignal&) {
        host.reset();  // closes the window and the audio device before the process goes
        return 0;
    }
}
