// libpng's simplified-API state, freed on every way out.
#pragma once

#include <png.h>

#include <cstring>

namespace morv::pngread {

// Holds one png_image, zeroed at the start and freed on destruction, so an early return in its
// user leaks nothing; copying is deleted because two guards would free the same libpng state.
class ImageGuard {
public:
    ImageGuard() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
    ~ImageGuard() { png_image_free(&image_); }
    png_image& operator*() { return image_; }
    png_image* operator->() { return &image_; }

private:
    png_image image_;
};

}  // namespace morv::pngread
