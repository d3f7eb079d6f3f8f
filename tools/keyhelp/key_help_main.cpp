// Prints the help of the editor's keys from its command table, for the build
// to put in the manual page and for a test to hold the README to:
//   morv_key_help roff | markdown | text
#include <cstdio>
#include <string>
#include <string_view>

#include "editor/key_help.h"

int main(int argc, char** argv) {
    const std::string_view form = argc == 2 ? argv[1] : "";
    std::string out;
    if (form == "roff") {
        out = morv::editor::keyHelpRoff();
    } else if (form == "markdown") {
        out = morv::editor::keyHelpMarkdown();
    } else if (form == "text") {
        out = morv::editor::keyHelpText();
    } else {
        std::fputs("usage: morv_key_help roff | markdown | text\n", stderr);
        return 2;
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}
