// The web host as the page's main runs the editor on it: every call goes to
// the WebHost, and on the way the page looks at what is shown. On the
// editor screen it tells the page where the user works (a narrow page shows
// that part enlarged), and it keeps the sprite, every frame of it (read
// through the program's watch), in the browser's storage while it holds
// unsaved work, at most once a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/web/editor_screen.h"
#include "app/web/unsaved_work.h"
#include "editor/program.h"
#include "platform/host.h"
#include "platform/web/web_host.h"

namespace morv::app::web {

class PageHost final : public platform::Host {
public:
    PageHost(UnsavedWork& work, const editor::SpriteWatch& watch) : work_(work), watch_(watch) {}
    ~PageHost() override;  // keeps what waits to be kept, at once
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    void present(const platform::Frame& frame) override;
    void pollEvents(platform::EventSink& sink) override;
    void waitEvents(platform::EventSink& sink, std::chrono::milliseconds limit) override;
    void idle(platform::EventSink& sink) override;
    std::int64_t nowMs() override { return web_.nowMs(); }
    void beep() override { web_.beep(); }
    bool hasMouse() const override { return web_.hasMouse(); }
    std::optional<platform::PixelPoint> pointerPosition(int frameWidth, int frameHeight) const override {
        return web_.pointerPosition(frameWidth, frameHeight);
    }

private:
    void look(const platform::Frame& frame);
    void keepIfDue();

    platform::web::WebHost web_;
    UnsavedWork& work_;
    const editor::SpriteWatch& watch_;
    std::optional<SpriteSize> shown_;  // the sprite of the editor screen last shown
};

}  // namespace morv::app::web
