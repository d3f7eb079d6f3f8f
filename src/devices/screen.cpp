// Screen modes, pages, palette and the frame the host presents.
#include "devices/screen.h"

#include <algorithm>
#include <stdexcept>

#include "devices/default_palette.h"
#include "devices/error.h"
#include "devices/row_extents.h"

namespace morv::devices {
namespace {

// Each geometry holds that textRows times cellHeight is the page height (25 * 14 = 350 in mode 9)
// and textColumns times 8 its width. The last field also serves as the bit mask in pixelAttribute,
// so it must be a power of two less one, and the page count may not exceed the size of pages_.
std::optional<ScreenGeometry> geometryOfMode(int mode) {
    switch (mode) {
    case 9: return ScreenGeometry{640, 350, 80, 25, 14, 2, 15};
    case 12: return ScreenGeometry{640, 480, 80, 30, 16, 1, 15};
    case 13: return ScreenGeometry{320, 200, 40, 25, 8, 1, 255};
    default: return std::nullopt;
    }
}

[[noreturn]] void illegalFunctionCall() { throw ProgramError(errors::illegalFunctionCall); }

}  // namespace

// Page 0 gets pixels although geometry_ is still all zero, so frame() has a full picture of
// attribute 0 to give before the first graphics mode.
Screen::Screen(platform::Host& host) : host_(host) { pages_[0].assign(frameWidth_, frameHeight_); }

void Screen::setScreenMode(int mode, std::optional<int> activePage, std::optional<int> visiblePage) {
    // Pages not given stay as they are, except that a new mode starts on page
    // 0; a visible page not given follows a given active page.
    const bool modeChanges = mode != mode_;
    const int keptActive = modeChanges ? 0 : activePage_;
    const int keptVisible = modeChanges ? 0 : visiblePage_;
    const int active = activePage.value_or(keptActive);
    const int visible = visiblePage.value_or(activePage ? *activePage : keptVisible);
    // The dialogs switch to the pages in force and rely on nothing at all
    // happening then, not even to the text colour.
    if (!modeChanges && active == activePage_ && visible == visiblePage_) {
        return;
    }
    const std::optional<ScreenGeometry> geometry = geometryOfMode(mode);
    // Nothing has been written up to here, so a refused call leaves the screen as it was. Mode 0
    // has no geometry and fails here, and page 1 passes only in mode 9.
    if (!geometry || active < 0 || visible < 0 || active >= geometry->pages || visible >= geometry->pages) {
        illegalFunctionCall();
    }
    // The text area always spans rows 1 to R-1 at full width: nothing narrows
    // it, so resetting it needs no state of its own.
    textColour_ = 15;
    if (modeChanges) {
        enterMode(mode, *geometry);
    }
    // Compared before visiblePage_ is overwritten below; enterMode leaves both page numbers to
    // this method.
    if (visible != visiblePage_) {
        changedEverything();
    }
    activePage_ = active;
    visiblePage_ = visible;
}

void Screen::enterMode(int mode, const ScreenGeometry& geometry) {
    mode_ = mode;
    geometry_ = geometry;
    frameWidth_ = geometry.width;
    frameHeight_ = geometry.height;
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (page < static_cast<std::size_t>(geometry.pages)) {
            pages_[page].assign(geometry.width, geometry.height);
        } else {
            pages_[page].release();
        }
    }
    cursors_ = {};
    caret_.reset();
    palette_ = defaultPalette();
    changedEverything();
}

// With geometry_ empty, pixel() throws for every position, while frame() still works because it
// goes by the frame size, which page 0 is assigned to match.
void Screen::restoreStartupMode() {
    mode_ = 0;
    geometry_ = {};
    activePage_ = 0;
    visiblePage_ = 0;
    textColour_ = 15;
    cursors_ = {};
    caret_.reset();
    pages_[0].assign(frameWidth_, frameHeight_);
    pages_[1].release();
    palette_ = {};
    changedEverything();
}

void Screen::requireGraphicsMode() const {
    if (mode_ == 0) {
        illegalFunctionCall();
    }
}

void Screen::clearScreen() {
    requireGraphicsMode();
    ChangeGatherer changed = changesOnActivePage();
    const auto width = static_cast<std::size_t>(geometry_.width);
    // Fetching the pixels lays down the waiting columns first, so they are wiped too and cannot
    // appear on the cleared page later.
    std::uint8_t* row = activePixels();
    for (int y = 0; y < geometry_.height; ++y, row += width) {
        // Only the stretch from the first to the last nonzero pixel is filled and recorded: a row
        // with nonzero pixels at 10 and 20 alone records 10 to 20.
        if (const auto e = row_extents::otherThan(row, geometry_.width, 0)) {
            std::fill(row + e->first, row + e->last + 1, std::uint8_t{0});
            changed.add(e->first, y, e->last, y);
        }
    }
    cursor() = {};
}

void Screen::setTextColour(int attribute) {
    requireGraphicsMode();
    if (attribute < 0 || attribute > geometry_.highestAttribute) {
        illegalFunctionCall();
    }
    textColour_ = attribute;
}

// The value holds red in its lowest byte, then green, then blue, each 0 to 63: 0x3F0000 is full
// blue. -1 leaves the entry alone and must be tested first, because as unsigned bits its top byte
// is set and it would be refused like other negative values.
void Screen::setPaletteEntry(int attribute, std::int32_t value) {
    requireGraphicsMode();
    if (attribute < 0 || attribute > geometry_.highestAttribute) {
        illegalFunctionCall();
    }
    if (value == -1) {
        return;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    const auto red = static_cast<std::uint8_t>(bits & 0xFF);
    const auto green = static_cast<std::uint8_t>((bits >> 8) & 0xFF);
    const auto blue = static_cast<std::uint8_t>((bits >> 16) & 0xFF);
    if ((bits >> 24) != 0 || red > 63 || green > 63 || blue > 63) {
        illegalFunctionCall();
    }
    palette_[static_cast<std::size_t>(attribute)] = {red, green, blue};
    // No pixel changes, but any of them may show this entry, so the whole picture counts as
    // changed.
    changedEverything();
}

void Screen::moveTextCursor(int row, int column) {
    requireGraphicsMode();
    if (row < 1 || row > geometry_.textRows || column < 1 || column > geometry_.textColumns) {
        illegalFunctionCall();
    }
    cursor() = {row, column};
}

void Screen::beep() { host_.beep(); }

// A position outside the text area hides the caret instead of failing. In mode 9, column 81 of row
// 3 becomes row 4, column 1, but column 81 of row 24 lands on row 25, outside the area, and hides
// it. Page and colour are taken now, so a later setTextColour does not recolour a caret already
// shown.
void Screen::showCaret(int row, int column, bool insertMode) {
    if (column == geometry_.textColumns + 1) {
        ++row;  // past the last column the next character goes to the next row
        column = 1;
    }
    if (mode_ == 0 || row < 1 || row > geometry_.textRows - 1 || column < 1 || column > geometry_.textColumns) {
        caret_.reset();
        return;
    }
    caret_ = Caret{activePage_, row, column, insertMode, static_cast<std::uint8_t>(textColour_)};
}

platform::CaretView Screen::caret() const {
    if (!caret_ || caret_->page != visiblePage_ || mode_ == 0) {
        return {};
    }
    const int cell = geometry_.cellHeight;
    const int height = caret_->insertMode ? cell / 2 : 2;
    // The box stands on the bottom of its cell. In mode 9, row 2, column 3 gives x 16 and, in
    // overwrite mode, y 28 - 2 = 26; in insert mode the height is 7 and y is 21.
    const platform::PixelRect box{(caret_->column - 1) * 8, caret_->row * cell - height, 8, height};
    return {true, box, caret_->attribute};
}

int Screen::cursorRow() const { return cursors_[static_cast<std::size_t>(activePage_)].row; }

int Screen::cursorColumn() const { return cursors_[static_cast<std::size_t>(activePage_)].column; }

std::uint8_t Screen::pixel(int page, int x, int y) const {
    if (page < 0 || page >= geometry_.pages || x < 0 || x >= geometry_.width || y < 0 || y >= geometry_.height) {
        throw std::out_of_range("Screen::pixel: no such pixel in this mode");
    }
    return pages_[static_cast<std::size_t>(page)]
        .pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry_.width) +
                  static_cast<std::size_t>(x)];
}

// Bounded by the page array, not by the mode's page count, so it also serves mode 0, and a page
// the mode lacks gives an empty view.
std::span<const std::uint8_t> Screen::pageView(int page) const {
    if (page < 0 || page >= static_cast<int>(pages_.size())) {
        return {};
    }
    return pages_[static_cast<std::size_t>(page)].pixels();
}

platform::Frame Screen::frame() const {
    platform::Frame f;
    f.width = frameWidth_;
    f.height = frameHeight_;
    f.pixels = visiblePixels();
    // This points at the screen's own palette, so the frame must not outlive the screen, and later
    // palette changes show through it.
    f.palette = &palette_;
    return f;
}

const platform::ChangedArea& Screen::changes() {
    // The columns' changes are known once they are laid down.
    PagePixels& page = pages_[static_cast<std::size_t>(visiblePage_)];
    for (const platform::PixelRect& r : page.columnChanges().rects()) {
        // A rectangle has a width and height while add takes inclusive corners: x 10 with width 4
        // ends at 13.
        changes_.add(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, frameWidth_, frameHeight_);
    }
    // Forgotten once merged, or the next call would add the same rectangles again.
    page.forgetColumnChanges();
    return changes_;
}

// Columns still waiting are not laid down here; their changes are recorded when they are, after
// this call. Hidden pages can be forgotten too, since showing another page marks everything
// changed.
void Screen::forgetChanges() {
    changes_.clear();
    for (PagePixels& page : pages_) {
        page.forgetColumnChanges();
    }
}

// The count grows before anything is drawn, even if no pixel then differs. This also covers
// vertical lines, whose changes reach no gatherer but are kept by the page. For a hidden page the
// gatherer gets no area to report to.
ChangeGatherer Screen::changesOnActivePage() {
    const bool visible = activePage_ == visiblePage_;
    if (visible) {
        ++changeCount_;
    }
    return ChangeGatherer(visible ? &changes_ : nullptr, frameWidth_, frameHeight_);
}

void Screen::touched(int page, int x1, int y1, int x2, int y2) {
    if (page == visiblePage_) {
        ++changeCount_;
        changes_.add(x1, y1, x2, y2, frameWidth_, frameHeight_);
    }
}

void Screen::changedEverything() {
    ++changeCount_;
    changes_.addEverything();
}

// Columns deferred after this call are not in the pixels yet and go over whatever is written
// through the pointer meanwhile. The pointer holds only until the page is assigned or released.
std::uint8_t* Screen::activePixels() { return pages_[static_cast<std::size_t>(activePage_)].pixels().data(); }

// Drawing attributes wrap instead of failing, unlike those of setTextColour: in mode 9, 17 becomes
// 1 and -1 becomes 15.
std::uint8_t Screen::pixelAttribute(int attribute) const {
    return static_cast<std::uint8_t>(static_cast<unsigned>(attribute) &
                                     static_cast<unsigned>(geometry_.highestAttribute));
}

}  // namespace morv::devices
