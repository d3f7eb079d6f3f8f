// Screen services: the paletted display with screen modes 9, 12 and 13, the
// text layer drawn into the same pixels, mode 9's two pages, drawing, image
// capture and exclusive-or placement.
//
// The pages are plain indexed pixels owned here; the host only converts the
// visible page through the palette and shows it. Every operation either
// completes or throws ProgramError 5 "Illegal function call".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "devices/change_gatherer.h"
#include "devices/page_pixels.h"
#include "platform/changed_area.h"
#include "platform/host.h"

namespace morv::devices {

// What follows a printed text.
enum class PrintEnd { noEnd, nextZone, lineEnd };

struct ScreenGeometry {
    int width = 0;
    int height = 0;
    int textColumns = 0;
    int textRows = 0;
    int cellHeight = 0;
    int pages = 0;
    int highestAttribute = 0;
};

// One box of Screen::fillBoxes, with the corners and attribute of fillBox.
// A plain aggregate, so that a row's worth of them on the stack costs nothing
// until filled in.
struct FilledBox {
    int x1, y1, x2, y2;
    int attribute;
};

class Screen {
public:
    // The display starts in the text mode that was active at start-up
    // (mode 0): every drawing operation fails there until setScreenMode.
    explicit Screen(platform::Host& host);

    void setScreenMode(int mode, std::optional<int> activePage = std::nullopt,
                       std::optional<int> visiblePage = std::nullopt);
    void clearScreen();
    void setTextColour(int attribute);
    void setPaletteEntry(int attribute, std::int32_t value);
    void moveTextCursor(int row, int column);
    void printText(std::string_view text, PrintEnd end);
    void printNumber(std::int16_t value, PrintEnd end);
    void drawLine(int x1, int y1, int x2, int y2, int attribute);
    void drawBox(int x1, int y1, int x2, int y2, int attribute);
    void fillBox(int x1, int y1, int x2, int y2, int attribute);
    // Each box as fillBox fills it, in order, their changes gathered as one
    // step's: a row of cells changed by an editing command reaches the
    // changed area as a rectangle, not one a cell.
    void fillBoxes(std::span<const FilledBox> boxes);
    // Every row from y1 to y2 takes `attributes` from column x on, one a
    // pixel, each masked as fillBox masks its attribute, and clipped to the
    // page: a row of cells of many colours is laid down once and copied to
    // the rows below, not drawn as a box a cell. Unlike the other drawing,
    // all it lays counts as changed: it is for rows known to change.
    void fillRows(int x, int y1, int y2, std::span<const std::uint8_t> attributes);
    void plotPixel(int x, int y, int attribute);
    void captureImage(int x1, int y1, int x2, int y2, std::span<std::uint16_t> buffer);
    void putImageXor(int x, int y, std::span<const std::uint16_t> buffer);
    void beep();

    // The text cursor of a line input at text position (row, column) of the
    // active page, in the text colour: an underline two pixels high in
    // overwrite mode, the lower half of the cell in insert mode. It is drawn
    // over the picture, never into the page.
    void showCaret(int row, int column, bool insertMode);
    void hideCaret() { caret_.reset(); }
    // The caret as the display shows it: only over the page it belongs to.
    platform::CaretView caret() const;

    // Back to the start-up text mode (the program's ending): nothing is shown.
    // The frame stays at the size of the last graphics mode, every pixel
    // attribute 0 and every palette entry black.
    void restoreStartupMode();

    // Read-back for the machine and for tests.
    int mode() const { return mode_; }
    int activePage() const { return activePage_; }
    int visiblePage() const { return visiblePage_; }
    int textColour() const { return textColour_; }
    int cursorRow() const;     // text cursor of the active page, 1-based
    int cursorColumn() const;  // may be one beyond the last column
    const ScreenGeometry& geometry() const { return geometry_; }
    const platform::Palette& palette() const { return palette_; }
    std::uint8_t pixel(int page, int x, int y) const;
    std::span<const std::uint8_t> pageView(int page) const;

    // Grows whenever what the visible page shows may have changed (pixels of
    // the visible page, the palette, the visible page itself, the mode).
    std::uint64_t changeCount() const { return changeCount_; }

    // The visible page with the palette, and where drawing changed it since
    // forgetChanges(): drawing that leaves pixels as they were (a line drawn
    // again in its own colour) is no change.
    std::span<const std::uint8_t> visiblePixels() const { return pageView(visiblePage_); }
    const platform::ChangedArea& changes();
    // The visible page with the palette as one whole picture.
    platform::Frame frame() const;
    void forgetChanges();

private:
    struct TextCursor {
        int row = 1;
        int column = 1;
    };

    void requireGraphicsMode() const;
    void enterMode(int mode, const ScreenGeometry& geometry);
    void lineEnd();
    void putCharacter(std::uint8_t code);
    void scrollTextArea();
    // Where drawing on the active page changes pixels, gathered for the
    // changed area if that page is the visible one.
    ChangeGatherer changesOnActivePage();
    // Drawing on `page` may have changed any pixel of the rectangle from
    // (x1, y1) to (x2, y2).
    void touched(int page, int x1, int y1, int x2, int y2);
    // What the visible page shows changed as a whole.
    void changedEverything();
    void horizontalSpan(int y, int x1, int x2, std::uint8_t attribute, ChangeGatherer& changed);
    void verticalSpan(int x, int y1, int y2, std::uint8_t attribute);
    void slantedLine(int x1, int y1, int x2, int y2, std::uint8_t attribute, ChangeGatherer& changed);
    // The attribute as the pixels hold it: 4 bits in modes 9 and 12, 8 in 13.
    std::uint8_t pixelAttribute(int attribute) const;
    std::uint8_t* activePixels();
    TextCursor& cursor() { return cursors_[static_cast<std::size_t>(activePage_)]; }

    platform::Host& host_;
    int mode_ = 0;
    ScreenGeometry geometry_{};
    int activePage_ = 0;
    int visiblePage_ = 0;
    int textColour_ = 15;
    std::array<PagePixels, 2> pages_;
    std::array<TextCursor, 2> cursors_{};
    struct Caret {
        int page, row, column;
        bool insertMode;
        std::uint8_t attribute;
    };
    std::optional<Caret> caret_;
    platform::Palette palette_{};
    std::uint64_t changeCount_ = 0;
    platform::ChangedArea changes_;
    // The size of the picture the display sends; in the start-up text mode it
    // is that of the last graphics mode (640 by 350 before the first one).
    int frameWidth_ = 640;
    int frameHeight_ = 350;
};

}  // namespace morv::devices
