// Times the editor's window from outside, as a user sees it: an X client
// that sends input through the XTest extension and reads one window pixel
// back with XGetImage until it shows the change, timed with steady_clock.
//
//   morv_latency_probe [-v] startup RUNS PROGRAM [ARGS...]
//       exec to the first time the window shows the instruction screen's
//       background; the program is ended after each run
//   morv_latency_probe [-v] keys COUNT
//       keypad right / left on the editor's grid (cursor on the first cell)
//       to the change of the cursor outline
//   morv_latency_probe [-v] paint COUNT
//       left button down over an unpainted cell of a 90 by 49 grid, the
//       pointer at rest there, to the cell's new colour
//   morv_latency_probe until MODE X Y RRGGBB
//       waits (up to 20 s) until frame pixel (X, Y) of screen mode 9, 12 or
//       13 shows the colour; for scripts that drive the editor
//
// Prints "median MS min MS max MS count N" and exits with 1 when any run
// saw no change within its time limit. With -v first, every sample goes to
// standard error as well. The program under test has no hooks
// for this: the probe only sees what the X server shows.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kTitle = "MORVANTILUX";
constexpr auto kChangeLimit = std::chrono::seconds(2);
constexpr auto kStartLimit = std::chrono::seconds(20);

struct Rgb {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The display's colours as the window shows them (6-bit components widened).
constexpr Rgb kInstructionBackground{194, 134, 255};
constexpr Rgb kYellow{255, 255, 85};
constexpr Rgb kLightRed{255, 85, 85};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 170};

// The editor's grid in mode 9 (640 by 350): origin (150, 50), cells 5 apart.
constexpr int kGridLeft = 150;
constexpr int kGridTop = 50;
constexpr int kPitch = 5;

struct FrameSize {
    int width;
    int height;
};
constexpr FrameSize kMode12{640, 480};
constexpr FrameSize kMode9{640, 350};
constexpr FrameSize kMode13{320, 200};

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window that is not mapped yet, or already gone, answers with an error;
// the probe only polls, so an error means "not yet".
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

bool titled(Display* d, Window w) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) == 0 || name == nullptr) {
        return false;
    }
    const bool match = std::strcmp(name, kTitle) == 0;
    XFree(name);
    return match;
}

bool viewable(Display* d, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable;
}

// Depth first below `parent`: a window manager, if any, puts a frame around it.
std::optional<Window> findWindow(Display* d, Window parent, int depth = 0) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, parent, &root, &up, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (titled(d, children[i]) && viewable(d, children[i])) {
            found = children[i];
        } else if (depth < 2) {
            found = findWindow(d, children[i], depth + 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::optional<Window> findEditorWindow(Display* d) { return findWindow(d, DefaultRootWindow(d)); }

unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const auto shift = std::countr_zero(mask);
    const auto bits = std::popcount(mask);
    const auto value = static_cast<unsigned>((pixel & mask) >> shift);
    const unsigned top = (1u << bits) - 1;
    return value * 255u / top;
}

std::optional<Rgb> pixelAt(Display* d, Window w, int x, int y) {
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const unsigned long p = XGetPixel(image, 0, 0);
    const Rgb colour{channel(p, image->red_mask), channel(p, image->green_mask), channel(p, image->blue_mask)};
    XDestroyImage(image);
    return colour;
}

// Where a frame pixel shows in the window: the 4:3 picture centred in the
// window, nearest-neighbour; the window pixel nearest the frame pixel's centre.
struct Point {
    int x;
    int y;
};

std::optional<Point> windowPoint(Display* d, Window w, FrameSize frame, int fx, int fy) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) == 0 || a.width <= 0 || a.height <= 0) {
        return std::nullopt;
    }
    const long width = a.width;
    const long height = a.height;
    long pictureWidth = width;
    long pictureHeight = height;
    if (width * 3 >= height * 4) {
        pictureWidth = height * 4 / 3;
    } else {
        pictureHeight = width * 3 / 4;
    }
    const long left = (width - pictureWidth) / 2;
    const long top = (height - pictureHeight) / 2;
    return Point{static_cast<int>(left + (2L * fx + 1) * pictureWidth / (2L * frame.width)),
                 static_cast<int>(top + (2L * fy + 1) * pictureHeight / (2L * frame.height))};
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Polls the pixel until it shows `want`; the time from `start`, or nothing.
std::optional<double> timeUntil(Display* d, Window w, Point at, Rgb want, Clock::time_point start) {
    while (Clock::now() - start < kChangeLimit) {
        if (pixelAt(d, w, at.x, at.y) == want) {
            return msSince(start);
        }
    }
    return std::nullopt;
}

bool verbose = false;

int report(std::vector<double> samples, int misses) {
    if (verbose) {
        for (const double ms : samples) {
            std::fprintf(stderr, "%.2f\n", ms);
        }
    }
    if (samples.empty()) {
        std::fprintf(stderr, "latency probe: no change seen\n");
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    std::printf("median %.2f min %.2f max %.2f count %zu\n", median, samples.front(), samples.back(), n);
    if (misses > 0) {
        std::fprintf(stderr, "latency probe: %d of %zu showed no change within %lld ms\n", misses,
                     n + static_cast<std::size_t>(misses),
                     static_cast<long long>(std::chrono::duration_cast<milliseconds>(kChangeLimit).count()));
        return 1;
    }
    return 0;
}

// Pauses between inputs as a quick typist's are: 20 to 60 ms, so that the
// window's once-per-refresh pacing of pictures is not what is measured.
class Cadence {
public:
    void pause() { std::this_thread::sleep_for(milliseconds(gap_(random_))); }

private:
    std::mt19937 random_{20240601};
    std::uniform_int_distribution<int> gap_{20, 60};
};

std::optional<Window> editorWindowOrSay(Display* d) {
    const auto w = findEditorWindow(d);
    if (!w) {
        std::fprintf(stderr, "latency probe: no window titled %s\n", kTitle);
    }
    return w;
}

int measureStartup(Display* d, int runs, char** argv) {
    std::vector<double> samples;
    int misses = 0;
    for (int run = 0; run < runs; ++run) {
        // The window of the run before must be gone, or it would be found.
        const auto settled = Clock::now();
        while (findEditorWindow(d) && Clock::now() - settled < kStartLimit) {
            std::this_thread::sleep_for(milliseconds(5));
        }
        const auto start = Clock::now();
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the probe's own output is its figures
            execvp(argv[0], argv);
            std::perror(argv[0]);
            _exit(127);
        }
        std::optional<double> shown;
        while (!shown && Clock::now() - start < kStartLimit) {
            // An empty corner of the instruction screen's last text row.
            const auto w = findEditorWindow(d);
            const auto at = w ? windowPoint(d, *w, kMode12, 636, 476) : std::nullopt;
            if (at && pixelAt(d, *w, at->x, at->y) == kInstructionBackground) {
                shown = msSince(start);
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "latency probe: %s ended before its first frame\n", argv[0]);
                return 1;
            }
        }
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        if (shown) {
            samples.push_back(*shown);
        } else {
            ++misses;
        }
    }
    return report(std::move(samples), misses);
}

int measureKeys(Display* d, int count) {
    const auto w = editorWindowOrSay(d);
    // The top line of cell (1, 0): yellow with the cursor on cell (0, 0),
    // light red (the outline) with it on cell (1, 0).
    const auto at = w ? windowPoint(d, *w, kMode9, kGridLeft + kPitch + 3, kGridTop) : std::nullopt;
    if (!at) {
        return 1;
    }
    const auto corner = windowPoint(d, *w, kMode9, kGridLeft, kGridTop);
    if (!corner || pixelAt(d, *w, corner->x, corner->y) != kLightRed || pixelAt(d, *w, at->x, at->y) != kYellow) {
        std::fprintf(stderr, "latency probe: the cursor is not on the grid's first cell\n");
        return 1;
    }
    const KeyCode right = XKeysymToKeycode(d, XK_KP_Right);
    const KeyCode left = XKeysymToKeycode(d, XK_KP_Left);
    std::vector<double> samples;
    int misses = 0;
    Cadence cadence;
    for (int i = 0; i < count; ++i) {
        const bool toRight = i % 2 == 0;
        const KeyCode key = toRight ? right : left;
        cadence.pause();
        const auto start = Clock::now();
        XTestFakeKeyEvent(d, key, True, CurrentTime);
        XTestFakeKeyEvent(d, key, False, CurrentTime);
        XFlush(d);
        if (const auto ms = timeUntil(d, *w, *at, toRight ? kLightRed : kYellow, start)) {
            samples.push_back(*ms);
        } else {
            ++misses;
        }
    }
    return report(std::move(samples), misses);
}

int measurePaint(Display* d, int count) {
    const auto w = editorWindowOrSay(d);
    if (!w) {
        return 1;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, *w, DefaultRootWindow(d), 0, 0, &rootX, &rootY, &child);
    std::vector<double> samples;
    int misses = 0;
    Cadence cadence;
    const int screen = DefaultScreen(d);
    for (int i = 0; i < count; ++i) {
        // Every other cell of rows 6, 8, ...: untouched, away from the first row.
        const int column = 4 + 2 * (i % 40);
        const int row = 6 + 2 * (i / 40);
        if (row >= 49) {
            break;
        }
        const int cellX = kGridLeft + kPitch * column;
        const int cellY = kGridTop + kPitch * row;
        // The pointer's tip inside the cell; the watched pixel is up and
        // left of it, where the drawn arrow never reaches.
        const auto tip = windowPoint(d, *w, kMode9, cellX + 3, cellY + 3);
        const auto at = windowPoint(d, *w, kMode9, cellX + 1, cellY + 1);
        if (!tip || !at || pixelAt(d, *w, at->x, at->y) != kBlack) {
            std::fprintf(stderr, "latency probe: cell (%d, %d) is not an unpainted cell\n", column, row);
            return 1;
        }
        // The pointer comes to rest on the cell before the button goes
        // down. Moved right after the last paint was shown, its picture
        // would wait for the refresh interval and hold back the painted one.
        cadence.pause();
        XTestFakeMotionEvent(d, screen, rootX + tip->x, rootY + tip->y, CurrentTime);
        XFlush(d);
        cadence.pause();
        const auto start = Clock::now();
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XFlush(d);
        const auto ms = timeUntil(d, *w, *at, kBlue, start);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XFlush(d);
        if (ms) {
            samples.push_back(*ms);
        } else {
            ++misses;
        }
    }
    return report(std::move(samples), misses);
}

int waitUntil(Display* d, char** argv) {
    const std::string_view mode = argv[0];
    const FrameSize frame = mode == "12" ? kMode12 : mode == "13" ? kMode13 : kMode9;
    const unsigned long hex = std::strtoul(argv[3], nullptr, 16);
    const Rgb want{static_cast<unsigned>(hex >> 16) & 0xFF, static_cast<unsigned>(hex >> 8) & 0xFF,
                   static_cast<unsigned>(hex) & 0xFF};
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const auto start = Clock::now();
    while (Clock::now() - start < kStartLimit) {
        const auto w = findEditorWindow(d);
        const auto at = w ? windowPoint(d, *w, frame, x, y) : std::nullopt;
        if (at && pixelAt(d, *w, at->x, at->y) == want) {
            return 0;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::fprintf(stderr, "latency probe: frame pixel (%d, %d) never showed #%06lx\n", x, y, hex);
    return 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: morv_latency_probe [-v] startup RUNS PROGRAM [ARGS...]\n"
                 "       morv_latency_probe [-v] keys COUNT\n"
                 "       morv_latency_probe [-v] paint COUNT\n"
                 "       morv_latency_probe until MODE X Y RRGGBB\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "-v") {
        verbose = true;
        --argc;
        ++argv;
    }
    if (argc < 3) {
        return usage();
    }
    const std::string_view command = argv[1];
    const int count = std::atoi(argv[2]);
    if (count <= 0 && command != "until") {
        return usage();
    }
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "latency probe: cannot open the display\n");
        return 1;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display.get(), &event, &error, &major, &minor) == 0) {
        std::fprintf(stderr, "latency probe: the X server has no XTest extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);
    if (command == "startup" && argc >= 4) {
        return measureStartup(display.get(), count, argv + 3);
    }
    if (command == "keys" && argc == 3) {
        return measureKeys(display.get(), count);
    }
    if (command == "paint" && argc == 3) {
        return measurePaint(display.get(), count);
    }
    if (command == "until" && argc == 6) {
        return waitUntil(display.get(), argv + 2);
    }
    return usage();
}
