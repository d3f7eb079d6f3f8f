// --help shows every option of every command, and -V is --version.
#include <gtest/gtest.h>

#include "options.h"
#include "tool_fixture.h"

namespace morv::spritetool::testing {
namespace {

// Holds the help texts and the argument parser to optionTable, so that an option cannot be
// described but refused, or taken but not described. Both loops go through every pairing of these
// names with the table's options and check the pairs that do not belong together as well. A
// command missing from this list is not checked at all.
const std::vector<std::string> commandNames = {"info", "topng", "frompng", "tosource", "mask", "pack", "unpack"};

TEST_F(ToolTest, HelpDescribesEveryOptionUnderEachOfItsCommands) {
    const std::string all = run({"--help"}).out;
    for (const std::string& command : commandNames) {
        const ToolRun r = run({command, "--help"});
        ASSERT_EQ(r.code, ExitCode::success) << command;
        EXPECT_TRUE(r.out.starts_with("Usage: morvantilux-sprite " + command + " ")) << r.out;
        // The line break, the indent of two and the space after the name make this the command's
        // own entry: "pack" is not found inside "unpack".
        EXPECT_NE(all.find("\n  " + command + " "), std::string::npos) << command;
        for (const OptionSpec& o : optionTable) {
            // An option's own line: "      --name" at the start of a line.
            const bool described = r.out.find("\n      " + std::string(o.name) + " ") != std::string::npos;
            // An equality, so an option shown under a command that does not take it fails too.
            EXPECT_EQ(described, optionOf(o, command)) << command << " " << o.name;
            if (optionOf(o, command)) {
                EXPECT_NE(all.find("\n      " + std::string(o.name) + " "), std::string::npos) << o.name;
            }
        }
    }
    for (const std::string common : {"-h, --help", "-V, --version"}) {
        EXPECT_NE(all.find("\n  " + common + " "), std::string::npos) << common;
    }
}

TEST_F(ToolTest, EveryOptionInTheTableIsTakenByItsCommands) {
    for (const OptionSpec& o : optionTable) {
        for (const std::string& command : commandNames) {
            // No FILE is given, so a run may well fail for that reason; only the wording of the
            // error tells whether the option itself was refused.
            std::vector<std::string> args{command, std::string(o.name)};
            // Without a value such an option could be refused for the lack of one before anything
            // else is looked at.
            if (o.takesValue) {
                args.push_back("1");
            }
            const ToolRun r = run(args);
            // There are two wordings for a refused option, and a command may answer with either.
            const bool refusedAsUnknown = r.err.find("does not know the option") != std::string::npos ||
                                          r.err.find("takes one FILE and no options") != std::string::npos;
            EXPECT_EQ(refusedAsUnknown, !optionOf(o, command)) << command << " " << o.name << ": " << r.err;
        }
    }
}

TEST_F(ToolTest, ShortFormsOfHelpAndVersion) {
    EXPECT_EQ(run({"-V"}).out, run({"--version"}).out);
    // Comparing the two forms alone would also pass if both printed the same wrong text, so one is
    // pinned to the exact line.
    EXPECT_EQ(run({"-V"}).out, "morvantilux-sprite " MORV_VERSION "\n");
    EXPECT_EQ(run({"-h"}).out, run({"--help"}).out);
    EXPECT_EQ(run({"mask", "-h"}).out, run({"mask", "--help"}).out);
}

}  // namespace
}  // namespace morv::spritetool::testing
