// A walk over a PNG file's chunk structure before libpng sees it. A chunk's
// length word is only a claim; libpng may set aside that much memory before
// it finds the data missing, so every claim is held against the bytes that
// are really left in the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace morv::pngread {

struct ChunkScan {
    std::string error;        // empty when every chunk fits in the file
    bool hasHeader = false;   // a well-formed IHDR comes first
    std::uint32_t width = 0;  // from the IHDR, when it has one
    std::uint32_t height = 0;

    bool ok() const { return error.empty(); }
};

// `bytes` is a whole file that starts with the PNG signature. The walk ends
// at IEND (what follows it is not read) or at the end of the file.
ChunkScan scanPngChunks(std::span<const std::uint8_t> bytes);

}  // namespace morv::pngread
