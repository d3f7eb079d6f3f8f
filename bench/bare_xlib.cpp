// The floor of the X server and of the latency probe, for bench/measure.sh:
// a 960 by 720 Xlib window that fills a rectangle on each input, drawn by
// the server itself. A key press turns the square at (40, 40) red or green,
// a button press paints a small square at the pointer. Waits in XNextEvent.
#include <X11/Xlib.h>

#include <array>
#include <cstdio>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "bare Xlib: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 160, 150, 960, 720, 0, 0, 0x808080);
    XStoreName(d, w, "bare Xlib");
    XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    XMapWindow(d, w);
    constexpr std::array<unsigned long, 2> keyColours{0xc82828, 0x28c828};
    constexpr std::array<unsigned long, 3> clickColours{0x2828c8, 0xc8c828, 0xc828c8};
    std::size_t keys = 0;
    std::size_t clicks = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XSetForeground(d, gc, 0x808080);
            XFillRectangle(d, w, gc, 0, 0, 960, 720);
            XSetForeground(d, gc, keyColours[keys % keyColours.size()]);
            XFillRectangle(d, w, gc, 40, 40, 64, 64);
        } else if (e.type == KeyPress) {
            XSetForeground(d, gc, keyColours[++keys % keyColours.size()]);
            XFillRectangle(d, w, gc, 40, 40, 64, 64);
        } else if (e.type == ButtonPress) {
            XSetForeground(d, gc, clickColours[clicks++ % clickColours.size()]);
            XFillRectangle(d, w, gc, e.xbutton.x - 2, e.xbutton.y - 2, 5, 5);
        }
        XFlush(d);
    }
}
