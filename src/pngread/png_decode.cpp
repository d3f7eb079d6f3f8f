#include "pngread/png_decode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "pngread/png_chunks.h"

namespace morv::pngread {

bool hasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

namespace {

// Bounds for what libpng may set aside while it reads. No chunk the decoding
// needs comes near them (a palette is 768 bytes, rows of 90 pixels are read
// one at a time); a chunk that asks for more is an error, not an allocation.
constexpr png_alloc_size_t chunkAllocationLimit = png_alloc_size_t{1} << 20;
constexpr png_uint_32 chunkCacheLimit = 32;

// The ancillary chunks that say nothing about the pixels' colours. libpng
// skips them without keeping their data, so a text chunk or a suggested
// palette costs no memory however large it says it is.
constexpr png_byte unusedChunks[] =
    "bKGD\0eXIf\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0"
    "sCAL\0sPLT\0sTER\0tEXt\0tIME\0zTXt";
constexpr int unusedChunkCount = 15;

// What libpng may read once the rows are complete: the end of the image
// data's compressed stream, its checksum and its chunk's CRC, a few bytes in
// any well-made file. Image data that goes on beyond that is not read, so
// no file, however much it would inflate to, costs more than these bytes
// and the buffer libpng already holds (8 KB compressed, at most some 8 MB
// inflated).
constexpr std::size_t readAfterRowsLimit = 4096;

// What the libpng callbacks work on: the file in memory, the words of the
// error that ended the reading, and how far the image's rows have come.
struct ReadContext {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    char message[160] = {};
    png_uint_32 height = 0;
    std::size_t readAfterRows = 0;
    bool stoppedAfterRows = false;  // the reading ended on purpose, every row read
};

// Whether libpng has finished the last row of the last pass: it then only
// looks for the end of the image data.
bool rowsComplete(png_structp png, png_uint_32 height) {
    return png_get_current_pass_number(png) >= 7 || png_get_current_row_number(png) >= height;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
    std::strncpy(context->message, message, sizeof context->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // a warning changes nothing a reader sees

void onRead(png_structp png, png_bytep out, std::size_t count) {
    auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
    if (context->height != 0 && rowsComplete(png, context->height)) {
        context->readAfterRows += count;
        if (context->readAfterRows > readAfterRowsLimit) {
            context->stoppedAfterRows = true;
            png_error(png, "image data goes on after the rows");
        }
    }
    if (count > context->bytes.size() - context->at) {
        png_error(png, "read beyond end of data");
    }
    std::memcpy(out, context->bytes.data() + context->at, count);
    context->at += count;
}

// libpng's read state, freed on every way out.
class ReadGuard {
public:
    explicit ReadGuard(ReadContext& context)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
    ~ReadGuard() { png_destroy_read_struct(&png_, &info_, nullptr); }
    bool ok() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// Where the rows go once the header is known; lives outside the reading so
// that nothing with a destructor sits between setjmp and libpng's longjmp.
struct Rows {
    std::vector<png_bytep> pointers;
};

// Reads the file into `result`. Everything between setjmp and the end of the
// reading is libpng calls and plain data: an error jumps back over libpng's
// own frames only, and the caller's objects are still whole.
bool readPng(png_structp png, png_infop info, DecodedPng& result, Rows& rows, std::size_t maxPaletteEntries) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int paletteEntries = 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_get_PLTE(png, info, &palette, &paletteEntries);
    }
    result.indexed = paletteEntries > 0 && static_cast<std::size_t>(paletteEntries) <= maxPaletteEntries;
    // The output is 8-bit sRGB with straight alpha. A file without gamma
    // information is taken as sRGB already (16-bit samples too: they are what
    // the drawing program wrote, so 0xAAAA reads as 0xAA), one with a gAMA
    // chunk is converted.
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    if (result.indexed) {
        png_set_packing(png);  // 1, 2 and 4-bit indices as one byte each
    } else {
        png_set_expand(png);  // palette to RGB, small greys to 8 bits, tRNS to alpha
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const std::size_t width = static_cast<std::size_t>(result.width);
    const std::size_t pixelBytes = result.indexed ? 1 : sizeof(Rgba);
    if (png_get_rowbytes(png, info) != width * pixelBytes) {
        png_error(png, "unexpected row size after conversion");
    }
    auto* base = result.indexed ? result.indices.data() : reinterpret_cast<png_bytep>(result.pixels.data());
    for (std::size_t j = 0; j < rows.pointers.size(); ++j) {
        rows.pointers[j] = base + j * width * pixelBytes;
    }
    if (result.indexed) {
        // The palette as the conversion left it (a gAMA chunk corrects it).
        png_get_PLTE(png, info, &palette, &paletteEntries);
        png_bytep alpha = nullptr;
        int alphaEntries = 0;
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
            png_get_tRNS(png, info, &alpha, &alphaEntries, nullptr);
        }
        result.palette.resize(static_cast<std::size_t>(paletteEntries));
        for (int k = 0; k < paletteEntries; ++k) {
            result.palette[static_cast<std::size_t>(k)] = {palette[k].red, palette[k].green, palette[k].blue,
                                                           k < alphaEntries ? alpha[k] : png_byte{255}};
        }
    }
    // From here on the read callback counts what is read after the rows.
    static_cast<ReadContext*>(png_get_io_ptr(png))->height = png_get_image_height(png, info);
    png_read_image(png, rows.pointers.data());
    return true;
}

}  // namespace

DecodedPng decodePng(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, std::size_t maxPaletteEntries) {
    DecodedPng result;
    if (!hasPngSignature(bytes)) {
        result.error = PngError::notPng;
        return result;
    }
    const ChunkScan scan = scanPngChunks(bytes);
    if (!scan.ok()) {
        result.error = PngError::damaged;
        result.message = scan.error;
        return result;
    }
    result.width = static_cast<int>(std::min<std::uint32_t>(scan.width, INT32_MAX));
    result.height = static_cast<int>(std::min<std::uint32_t>(scan.height, INT32_MAX));
    if (scan.width == 0 || scan.height == 0) {
        result = DecodedPng{};
        result.error = PngError::damaged;
        result.message = "the header gives a size of 0";
        return result;
    }
    if (scan.width > static_cast<std::uint32_t>(maxWidth) || scan.height > static_cast<std::uint32_t>(maxHeight)) {
        result.error = PngError::tooLarge;
        return result;
    }

    ReadContext context;
    context.bytes = bytes;
    ReadGuard guard(context);
    if (!guard.ok()) {
        result.error = PngError::damaged;
        result.message = "libpng could not start";
        return result;
    }
    png_set_user_limits(guard.png(), static_cast<png_uint_32>(maxWidth), static_cast<png_uint_32>(maxHeight));
    png_set_chunk_malloc_max(guard.png(), chunkAllocationLimit);
    png_set_chunk_cache_max(guard.png(), chunkCacheLimit);
    png_set_keep_unknown_chunks(guard.png(), PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(guard.png(), PNG_HANDLE_CHUNK_NEVER, unusedChunks, unusedChunkCount);
    png_set_read_fn(guard.png(), &context, onRead);

    // Sized from the header the scan read, which libpng checks again.
    const std::size_t count = static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    result.indices.resize(count);
    result.pixels.resize(count);
    Rows rows;
    rows.pointers.resize(static_cast<std::size_t>(result.height));
    // Stopped after the rows, the reading has everything it needs.
    if (!readPng(guard.png(), guard.info(), result, rows, maxPaletteEntries) && !context.stoppedAfterRows) {
        result = DecodedPng{};
        result.error = PngError::damaged;
        result.message = context.message;
        return result;
    }
    if (result.indexed) {
        result.pixels.clear();
    } else {
        result.indices.clear();
    }
    return result;
}

}  // namespace morv::pngread
