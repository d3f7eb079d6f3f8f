// MORVANTILUX on a real window: the SDL host and the files of this machine.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_entry.h"
#include "platform/sdl/sdl_host.h"
#include "spritefile/file_system.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    morv::spritefile::PosixFileSystem files;
    const morv::app::Ending ending = morv::app::runMain(
        args, [] { return std::make_unique<morv::platform::SdlHost>(); }, files, std::cout, std::cerr);
    std::cout.flush();
    return static_cast<int>(ending.status);
}
