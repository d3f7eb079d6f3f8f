// Image capture and exclusive-or placement through the planar image record.
// Mode 13 uses the same four-plane record, so a capture there keeps only the
// low four bits of each pixel (the editor captures and places in mode 9 only).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "devices/error.h"
#include "devices/screen.h"
#include "spritefile/image_record.h"

namespace morv::devices {

using spritefile::byteAt;
using spritefile::imageRecordSize;
using spritefile::stripBytes;

void Screen::captureImage(int x1, int y1, int x2, int y2, std::span<std::uint16_t> buffer) {
    requireGraphicsMode();
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int width = std::abs(x2 - x1) + 1;
    const int height = std::abs(y2 - y1) + 1;
    if (imageRecordSize(width, height) > buffer.size_bytes()) {
        throw ProgramError(errors::illegalFunctionCall);
    }
    // Pixels of the rectangle off the page are recorded as attribute 0; the
    // page itself is never read outside its bounds.
    const std::uint8_t* page = activePixels();
    const int pageWidth = geometry_.width;
    const int pageHeight = geometry_.height;
    spritefile::writeImageRecord(buffer, width, height, [&](int i, int j) -> std::uint8_t {
        const int x = left + i;
        const int y = top + j;
        if (x < 0 || x >= pageWidth || y < 0 || y >= pageHeight) {
            return 0;
        }
        return page[static_cast<std::size_t>(y) * static_cast<std::size_t>(pageWidth) + static_cast<std::size_t>(x)];
    });
}

void Screen::putImageXor(int x, int y, std::span<const std::uint16_t> buffer) {
    requireGraphicsMode();
    if (buffer.size() < 2) {
        throw ProgramError(errors::illegalFunctionCall);
    }
    const int width = spritefile::recordWidth(buffer);
    const int height = spritefile::recordHeight(buffer);
    // No clipping: the whole image lies on the page, and the whole record in
    // the buffer, or nothing is drawn.
    if (width < 0 || height < 0 || x < 0 || y < 0 || x + width - 1 > geometry_.width - 1 ||
        y + height - 1 > geometry_.height - 1 || imageRecordSize(width, height) > buffer.size_bytes()) {
        throw ProgramError(errors::illegalFunctionCall);
    }
    const std::size_t strip = stripBytes(width);
    const auto stride = static_cast<std::size_t>(geometry_.width);
    std::uint8_t* row = activePixels() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x);
    std::size_t rowStart = 4;
    // Pixels under attribute 0 of the image stay as they are.
    ChangeGatherer changed = changesOnActivePage();
    for (int j = 0; j < height; ++j, row += stride, rowStart += 4 * strip) {
        int firstChanged = width;
        int lastChanged = -1;
        for (std::size_t b = 0; b < strip; ++b) {
            const unsigned planes[4] = {byteAt(buffer, rowStart + b), byteAt(buffer, rowStart + strip + b),
                                        byteAt(buffer, rowStart + 2 * strip + b),
                                        byteAt(buffer, rowStart + 3 * strip + b)};
            const int pixels = std::min(8, width - static_cast<int>(b * 8));
            for (int bit = 0; bit < pixels; ++bit) {
                const unsigned mask = 0x80u >> bit;
                const unsigned attribute = ((planes[0] & mask) != 0 ? 1u : 0u) | ((planes[1] & mask) != 0 ? 2u : 0u) |
                                           ((planes[2] & mask) != 0 ? 4u : 0u) | ((planes[3] & mask) != 0 ? 8u : 0u);
                const std::size_t i = b * 8 + static_cast<std::size_t>(bit);
                row[i] = static_cast<std::uint8_t>(row[i] ^ attribute);
                if (attribute != 0) {
                    firstChanged = std::min(firstChanged, static_cast<int>(i));
                    lastChanged = static_cast<int>(i);
                }
            }
        }
        if (lastChanged >= 0) {
            changed.add(x + firstChanged, y + j, x + lastChanged, y + j);
        }
    }
}

}  // namespace morv::devices
