/*
 * Runs the sprite tool on the command line's arguments and turns its result into the exit status.
 * Standard output is flushed before it is tested, so a late write failure replaces even a
 * successful code.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "sprite_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    morv::spritefile::PosixFileSystem fs;
    const morv::spritetool::Console console{&std::cin, STDOUT_FILENO};
    const auto code = morv::spritetool::runSpriteTool(args, fs, std::cout, std::cerr, console);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "morvantilux-sprite: standard output could not be written\n";
        return static_cast<int>(morv::spritetool::ExitCode::outputFailed);
    }
    return static_cast<int>(code);
}
