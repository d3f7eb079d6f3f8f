// The built program, run as a user would: exit status and streams.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "spritefile/sprite_file.h"
#include "tool_fixture.h"

#ifndef MORV_SPRITE_TOOL
#error "MORV_SPRITE_TOOL names the built morvantilux-sprite"
#endif

namespace morv::spritetool::testing {
namespace {

class Process : public ToolTest {
protected:
    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };

    // Arguments are quoted for the shell; none of ours holds a quote.
    Outcome launch(const std::vector<std::string>& args) {
        std::string command = "'" + std::string(MORV_SPRITE_TOOL) + "'";
        for (const auto& a : args) {
            command += " '" + a + "'";
        }
        command += " >'" + at("stdout") + "' 2>'" + at("stderr") + "' </dev/null";
        const int raw = std::system(command.c_str());
        Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("stdout"), slurp("stderr")};
        std::filesystem::remove(dir_ / "stdout");
        std::filesystem::remove(dir_ / "stderr");
        return o;
    }
    std::string slurp(const std::string& name) {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Process, ExitStatusesAreTheDocumentedOnes) {
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(10, 10, patternPixel)));
    put("bad.spr", {0xFD, 0x00});

    const Outcome help = launch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: morvantilux-sprite"), std::string::npos);

    const Outcome version = launch({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morvantilux-sprite " MORV_VERSION "\n") << "the project's version, on one line";
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: morvantilux-sprite COMMAND ARGUMENTS\n")) << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome info = launch({"info", at("a.spr")});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("10 by 10 pixels"), std::string::npos);
    EXPECT_EQ(info.err, "");

    const Outcome badInput = launch({"info", at("bad.spr")});
    EXPECT_EQ(badInput.status, 1);
    EXPECT_EQ(badInput.out, "");
    EXPECT_EQ(std::count(badInput.err.begin(), badInput.err.end(), '\n'), 1) << badInput.err;

    const Outcome badUsage = launch({"paint"});
    EXPECT_EQ(badUsage.status, 2);

    const Outcome noOutput = launch({"topng", at("a.spr"), at("nodir/a.png")});
    EXPECT_EQ(noOutput.status, 3);
    EXPECT_NE(noOutput.err.find("Path not found"), std::string::npos) << noOutput.err;

    EXPECT_EQ(entries(), (std::vector<std::string>{"a.spr", "bad.spr"}));
}

TEST_F(Process, FullStandardOutputIsAFailure) {
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(90, 49, patternPixel)));
    const std::string command = "'" + std::string(MORV_SPRITE_TOOL) + "' tosource '" + at("a.spr") +
                                "' >/dev/full 2>/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 3);
}

}  // namespace
}  // namespace morv::spritetool::testing
