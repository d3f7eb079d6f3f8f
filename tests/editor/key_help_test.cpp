// The help of the keys comes from the command table, and the README says the same.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "editor/command_table.h"
#include "editor/key_help.h"

namespace morv::editor {
namespace {

// The table of the README's "Using the editor": from its header row to the
// first line that is not a table row.
std::string readmeKeyTable() {
    std::ifstream in(MORV_README);
    std::string line;
    std::string table;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line == "| Key | Does |") {
            inTable = true;
        }
        if (inTable && (line.empty() || line[0] != '|')) {
            break;
        }
        if (inTable) {
            table += line + '\n';
        }
    }
    return table;
}

TEST(KeyHelp, TheReadmesKeyTableIsTheCommandTables) {
    EXPECT_EQ(readmeKeyTable(), keyHelpMarkdown()) << "the README's key table is made by:\n"
                                                      "  build/test/tools/keyhelp/morv_key_help markdown";
}

TEST(KeyHelp, EveryKeyIsBoundOnceAndHasItsHelp) {
    std::set<int> numbers;
    for (const Command& c : commandTable()) {
        EXPECT_FALSE(c.keys.empty());
        EXPECT_FALSE(c.help.empty()) << c.keys;
        if (c.keyNumber == 0) {
            EXPECT_EQ(c.handler, nullptr) << c.keys << ": a row of help only runs nothing";
            continue;
        }
        EXPECT_NE(c.handler, nullptr) << c.keys;
        EXPECT_TRUE(numbers.insert(c.keyNumber).second) << "key number " << c.keyNumber << " twice";
        // The keys beyond the original's are the program's own key numbers.
        EXPECT_EQ(c.liveOn == LiveOn::editorPage, c.keyNumber >= 15) << c.keys;
    }
}

TEST(KeyHelp, TheUsageTextWrapsBeforeColumnEighty) {
    std::istringstream text(keyHelpText());
    std::string line;
    int lines = 0;
    while (std::getline(text, line)) {
        ++lines;
        EXPECT_LT(line.size(), 80u) << line;
        EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
    }
    EXPECT_GE(lines, static_cast<int>(keyHelpLines().size()));
}

}  // namespace
}  // namespace morv::editor
