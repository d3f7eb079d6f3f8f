// Read-back helpers for any Screen that match text cells strictly against
// the font (glyph pixels in one ink, every other pixel of the cell attribute
// 0), and a fixture of a Screen over a host that only counts bells.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "devices/error.h"
#include "devices/screen.h"
#include "platform/font.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "support/editor_run.h"
#include "support/quiet_host.h"

namespace morv::devices::screen_testing {

// The error number an operation raised, 0 when it completed.
inline int errorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const ProgramError& error) {
        return error.number();
    }
    return 0;
}

// Writes the screen's visible frame to a file named after the running test
// when that test has failed, so that a failure can be looked at.
inline void dumpFrameIfFailed(const Screen& screen) {
    if (!::testing::Test::HasFailure()) {
        return;
    }
    const platform::Frame f = screen.frame();
    platform::Snapshot shot;
    shot.width = f.width;
    shot.height = f.height;
    shot.pixels.assign(f.pixels.begin(), f.pixels.end());
    shot.palette = *f.palette;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& ch : name) {
        if (ch == '/') {
            ch = '_';
        }
    }
    std::cerr << "frame written to " << morv::testing::dumpPng(shot, name) << "\n";
}

// The ink of a cell if it shows exactly the glyph of `code`, -1 otherwise
// (0 for a blank glyph on a blank cell).
inline int cellInk(const Screen& screen, int page, int row, int column, std::uint8_t code) {
    const int h = screen.geometry().cellHeight;
    const auto glyph = platform::fontForHeight(h).glyph(code);
    int ink = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int a = screen.pixel(page, (column - 1) * 8 + x, (row - 1) * h + y);
            const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
            if (!lit && a != 0) {
                return -1;
            }
            if (lit) {
                if (a == 0 || (ink != 0 && a != ink)) {
                    return -1;
                }
                ink = a;
            }
        }
    }
    return ink;
}

// The characters of a text row of a page; '?' for a cell that is not
// exactly one glyph of the font.
inline std::string rowText(const Screen& screen, int page, int row) {
    std::string text;
    for (int column = 1; column <= screen.geometry().textColumns; ++column) {
        char found = '?';
        for (int code = 32; code < 256; ++code) {
            if (cellInk(screen, page, row, column, static_cast<std::uint8_t>(code)) >= 0) {
                found = static_cast<char>(code);
                break;
            }
        }
        text += found;
    }
    return text;
}

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override { dumpFrameIfFailed(screen); }

    std::vector<std::uint8_t> pageCopy(int page) const {
        const auto view = screen.pageView(page);
        return {view.begin(), view.end()};
    }

    // How many pixels of a page hold an attribute other than 0.
    int litPixelCount(int page) const {
        int count = 0;
        for (const std::uint8_t a : screen.pageView(page)) {
            count += a != 0 ? 1 : 0;
        }
        return count;
    }

    int cellInk(int page, int row, int column, std::uint8_t code) const {
        return screen_testing::cellInk(screen, page, row, column, code);
    }
    std::string rowText(int page, int row) const { return screen_testing::rowText(screen, page, row); }
    std::string rowText(int row) const { return rowText(screen.activePage(), row); }

    testing::QuietHost host;
    Screen screen{host};
};

}  // namespace morv::devices::screen_testing
