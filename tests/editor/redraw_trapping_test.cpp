// A grid redraw turns key trapping off while it draws: a trapped key pressed
// then is not trapped. The headless host delivers input only when the
// program waits or polls an empty queue, never during a redraw, so this host
// also delivers one key at a chosen poll of the trapping state.
#include <gtest/gtest.h>

#include "support/editor_run.h"
#include "support/frame_probes.h"
#include "support/wrapped_host.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;

class KeyAtPollHost : public WrappedHeadlessHost {
public:
    explicit KeyAtPollHost(int poll) : pollsLeft_(poll) {}

    void pollEvents(platform::EventSink& sink) override {
        inner.pollEvents(sink);
        // Counted from the moment the editor screen is up.
        if (inner.hasCheckpoint("editing") && pollsLeft_ > 0 && --pollsLeft_ == 0) {
            platform::Script keypadDown;
            keypadDown.press(keys::keypadDown);
            for (auto& item : keypadDown.items()) sink.onKey(std::get<platform::Script::Key>(item).event);
        }
    }

    bool delivered() const { return pollsLeft_ == 0; }

private:
    int pollsLeft_;
};

TEST(RedrawTrapping, APressWhileTheGridIsDrawnIsNotTrapped) {
    // Keypad right's handler redraws the grid: its polls are the redraw's
    // turning the keys off and on again. Keypad down pressed at either is
    // not run: at the first the keys go off with every press still waiting,
    // at the second they are off. Were they on, the cursor would go down.
    for (int poll = 1; poll <= 2; ++poll) {
        KeyAtPollHost host(poll);
        openEditor(host.inner.script(), 20, 10).idle(1).checkpoint("editing");
        host.inner.script().press(keys::keypadRight).idle(4);
        runEditor(host);
        ASSERT_TRUE(host.delivered()) << "poll " << poll;
        EXPECT_EQ(host.inner.current().textRow(2).substr(0, 14), "cursor: 1 , 2 ") << "poll " << poll;
    }
}

}  // namespace
}  // namespace morv::testing
