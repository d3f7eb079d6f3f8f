/*
 * Puts small sets of changed rectangles from the framebuffer to the window with XPutImage. The
 * first eligible put connects: it checks that the window's visual has the framebuffer's pixel
 * layout and makes a graphics context, which later puts reuse. A false return means nothing was
 * drawn and the caller has to put the rectangles another way. A failed connect or image setup
 * makes that answer permanent, while too many pixels refuses only the one call.
 */
#include "platform/sdl/x11_put.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/sdl/x11_window.h"

namespace morv::platform {

struct X11Put::Connection {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int depth = 0;
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
};

X11Put::X11Put() = default;

X11Put::~X11Put() {
    // SdlPicture declares window_ before x11Put_, so the context is freed while the window still
    // exists.
    if (connection_ && connection_->gc != nullptr) {
        XFreeGC(connection_->display, connection_->gc);
    }
}

bool X11Put::connect(SDL_Window* window, const SDL_Surface& framebuffer) {
    const auto x11 = x11WindowOf(window);
    if (!x11) {
        return false;
    }
    auto c = std::make_unique<Connection>();
    c->display = x11->display;
    c->window = x11->window;
    // The one round trip of this way, at its first put: the window's visual.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(c->display, c->window, &attributes) == 0 || attributes.visual == nullptr) {
        return false;
    }
    const SDL_PixelFormat& f = *framebuffer.format;
    if (f.BytesPerPixel != 4 || attributes.visual->red_mask != f.Rmask || attributes.visual->green_mask != f.Gmask ||
        attributes.visual->blue_mask != f.Bmask) {
        return false;  // SDL converts such a framebuffer on its way; so must it put it
    }
    c->depth = attributes.depth;
    c->redMask = attributes.visual->red_mask;
    c->greenMask = attributes.visual->green_mask;
    c->blueMask = attributes.visual->blue_mask;
    c->gc = XCreateGC(c->display, c->window, 0, nullptr);
    if (c->gc == nullptr) {
        return false;
    }
    // Stored only after every step succeeded, so put never meets a connection without a context.
    connection_ = std::move(c);
    return true;
}

bool X11Put::put(SDL_Window* window, const SDL_Surface& framebuffer, std::span<const SDL_Rect> rects) {
    long pixels = 0;
    for (const SDL_Rect& r : rects) {
        pixels += long{r.w} * r.h;
    }
    if (unusable_ || pixels > maxPixels || framebuffer.pixels == nullptr) {
        return false;
    }
    if (!connection_ && !connect(window, framebuffer)) {
        unusable_ = true;
        return false;
    }
    const Connection& c = *connection_;
    // The framebuffer's memory described as a client-side image: XPutImage
    // copies the rectangles out of it into the request.
    XImage image{};
    image.width = framebuffer.w;
    image.height = framebuffer.h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(framebuffer.pixels);
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = c.depth;
    image.bytes_per_line = framebuffer.pitch;
    image.bits_per_pixel = 32;
    image.red_mask = c.redMask;
    image.green_mask = c.greenMask;
    image.blue_mask = c.blueMask;
    // XInitImage fills in the function table that XPutImage needs. The image lives on the stack
    // and borrows the framebuffer's pixels, so XDestroyImage must not be called on it.
    if (XInitImage(&image) == 0) {
        unusable_ = true;
        return false;
    }
    for (const SDL_Rect& r : rects) {
        XPutImage(c.display, c.window, c.gc, &image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
    }
    // Without the flush the requests could wait in Xlib's buffer and the change would appear late.
    XFlush(c.display);
    return true;
}

}  // namespace morv::platform
