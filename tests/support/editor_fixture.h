// A fixture for end-to-end tests: a headless host, a script, a run of the
// program, and a PNG of every checkpoint when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "support/editor_run.h"

namespace morv::testing {

class EditorTest : public ::testing::Test {
protected:
    platform::HeadlessHost host;
    platform::Script& script = host.script();
    std::vector<std::string> checkpointNames;

    // Adds a checkpoint to the script and remembers its name for dumps.
    platform::Script& checkpoint(const std::string& name) {
        checkpointNames.push_back(name);
        return script.checkpoint(name);
    }

    RunOutcome run() { return runEditor(host); }

    const platform::Snapshot& at(const std::string& name) { return host.checkpoint(name); }

    void TearDown() override {
        if (!HasFailure()) {
            return;
        }
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (const std::string& name : checkpointNames) {
            if (host.hasCheckpoint(name)) {
                ADD_FAILURE() << "frame dumped to " << dumpPng(host.checkpoint(name), test + "-" + name);
            }
        }
        ADD_FAILURE() << "last frame dumped to " << dumpPng(host.current(), test + "-last");
    }
};

}  // namespace morv::testing
