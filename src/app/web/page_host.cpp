#include "app/web/page_host.h"

#include <emscripten.h>

#include <algorithm>

#include "app/web/kept_work.h"

namespace morv::app::web {

namespace {

// The bodies are JavaScript, which the C++ format would break.
// clang-format off
EM_JS(void, morv_working_area, (int right, int bottom), { Module.morvApp.workingArea(right, bottom); });
// clang-format on

}  // namespace

PageHost::~PageHost() {
    if (std::optional<UnsavedWork::Bytes> file = work_.takeDue(INT64_MAX)) {
        keepWork(*file);
    }
    morv_working_area(0, 0);
}

void PageHost::look(const platform::Frame& frame) {
    const std::optional<SpriteSize> size = editorScreenSprite(frame);
    if (size != shown_) {
        const WorkingArea area = size ? workingArea(*size) : WorkingArea{};
        morv_working_area(area.right, area.bottom);
        shown_ = size;
    }
    // The screen shows every stroke and frame change, so a present on the
    // editor screen meets each of them.
    if (size && watch_.sprite != nullptr) {
        work_.shownSprite(*watch_.sprite);
    }
}

void PageHost::keepIfDue() {
    if (std::optional<UnsavedWork::Bytes> file = work_.takeDue(web_.nowMs())) {
        keepWork(*file);
    }
}

void PageHost::present(const platform::Frame& frame) {
    web_.present(frame);
    look(frame);
    keepIfDue();
}

void PageHost::pollEvents(platform::EventSink& sink) {
    web_.pollEvents(sink);
    keepIfDue();
}

void PageHost::waitEvents(platform::EventSink& sink, std::chrono::milliseconds limit) {
    if (const std::optional<std::int64_t> due = work_.msUntilDue(web_.nowMs())) {
        limit = std::min(limit, std::chrono::milliseconds(*due));
    }
    web_.waitEvents(sink, limit);
    keepIfDue();
}

void PageHost::idle(platform::EventSink& sink) {
    // A sprite waiting to be kept is a deadline of the page's own.
    if (const std::optional<std::int64_t> due = work_.msUntilDue(web_.nowMs())) {
        web_.waitEvents(sink, std::chrono::milliseconds(*due));
    } else {
        web_.idle(sink);
    }
    keepIfDue();
}

}  // namespace morv::app::web
