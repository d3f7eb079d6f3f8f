// Times a program's window from outside, as a user sees it: an X client that
// sends input through the XTest extension and reads window pixels back with
// XGetImage until they show the change, timed with steady_clock. It knows
// nothing of the program it watches, so the same probe times the editor and
// the programs it is compared with, each on an X server of its own.
//
// The window watched is the largest viewable top-level window of the display
// (there is no window manager; a menu or tooltip is override-redirect and
// left out).
//
//   morv_latency_probe reference FILE SETTLE_MS -- PROGRAM [ARGS...]
//       starts the program, waits for its window and SETTLE_MS more, then
//       takes 20 pictures of it over two seconds; FILE gets the last one and
//       which pixels stayed the same in all (a blinking caret or a colour
//       cycle is not part of "the picture"); the program is ended
//   morv_latency_probe startup RUNS FILE -- PROGRAM [ARGS...]
//       exec to the first time the window shows FILE's picture on all its
//       steady pixels; the program is ended after each run
//   morv_latency_probe keys COUNT X,Y KEYSYM...
//       presses the keys in turn, each to the change of window pixel (X, Y)
//   morv_latency_probe paint COUNT FIRST X,Y DX,DY PER_ROW TX,TY
//       left button down with the pointer at rest on target i (counted from
//       FIRST): (X + DX * (i % PER_ROW), Y + DY * (i / PER_ROW)) + (TX, TY),
//       to the change of the pixel at the target itself
//   morv_latency_probe pick COUNT X,Y X1,Y1 X2,Y2...
//       clicks on the points in turn, each to the change of pixel (X, Y)
//   morv_latency_probe strokes COUNT PAUSE_MS X0,Y0 X1,Y1 DY ROWS KEYS...
//       drives a long session without timing it: COUNT left-button drags,
//       drag i from (X0, Y0 + DY * (i % ROWS)) to (X1, Y0 + DY * ((7 * i +
//       ROWS / 2) % ROWS)) in 40 moves, each followed by KEYS pressed in
//       turn (a key name, or modifiers and a key joined by '+':
//       Control_L+z) and a pause of PAUSE_MS; for the memory of a worst case
//   morv_latency_probe window
//       waits (up to 20 s) for the window and prints its id, its place on
//       the screen and its size: "ID X Y WIDTH HEIGHT"
//   morv_latency_probe until MODE X Y RRGGBB
//       waits (up to 20 s) until frame pixel (X, Y) of the editor's screen
//       mode 9, 12 or 13 shows the colour; for scripts that drive the editor
//
// With --frame MODE before the command, the points of keys, paint and pick
// are pixels of the editor's frame in that screen mode (the 4:3 picture
// centred in the window), not window pixels.
//
// Prints one "sample MS" line per run, then "median MS min MS max MS count N",
// and exits with 1 when any run saw no change within its time limit.
// The program under test has no hooks for this: the probe only sees what the
// X server shows.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto changeLimit = std::chrono::seconds(2);
constexpr auto startLimit = std::chrono::seconds(20);

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

// A window that is not mapped yet, or already gone, answers with an error;
// the probe only polls, so an error means "not yet".
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Point {
    int x;
    int y;
};

struct Target {
    Window window;
    int width;
    int height;
};

std::optional<Target> findWindow(Display* d) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &up, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Target> found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable || a.override_redirect) {
            continue;
        }
        if (!found || long{a.width} * a.height > long{found->width} * found->height) {
            found = Target{children[i], a.width, a.height};
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::optional<Target> windowOrSay(Display* d) {
    const auto w = findWindow(d);
    if (!w) {
        std::fprintf(stderr, "latency probe: no window on the display\n");
    }
    return w;
}

std::optional<unsigned long> pixelAt(Display* d, Window w, Point at) {
    const ImagePtr image(XGetImage(d, w, at.x, at.y, 1, 1, AllPlanes, ZPixmap));
    if (!image) {
        return std::nullopt;
    }
    return XGetPixel(image.get(), 0, 0);
}

// ---- the editor's frame in the window ----------------------------------------

struct FrameSize {
    int width;
    int height;
};

std::optional<FrameSize> frameOfMode(std::string_view mode) {
    if (mode == "9") {
        return FrameSize{640, 350};
    }
    if (mode == "12") {
        return FrameSize{640, 480};
    }
    if (mode == "13") {
        return FrameSize{320, 200};
    }
    return std::nullopt;
}

// The window pixel nearest the frame pixel's centre: the 4:3 picture centred
// in the window, nearest-neighbour.
Point frameToWindow(const Target& w, FrameSize frame, Point f) {
    const long width = w.width;
    const long height = w.height;
    long pictureWidth = width;
    long pictureHeight = height;
    if (width * 3 >= height * 4) {
        pictureWidth = height * 4 / 3;
    } else {
        pictureHeight = width * 3 / 4;
    }
    const long left = (width - pictureWidth) / 2;
    const long top = (height - pictureHeight) / 2;
    return Point{static_cast<int>(left + (2L * f.x + 1) * pictureWidth / (2L * frame.width)),
                 static_cast<int>(top + (2L * f.y + 1) * pictureHeight / (2L * frame.height))};
}

std::optional<FrameSize> frameMode;  // --frame: points are frame pixels

Point place(const Target& w, Point p) { return frameMode ? frameToWindow(w, *frameMode, p) : p; }

// ---- samples -------------------------------------------------------------------

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Polls the pixel until it is no longer `before`; the time from `start`.
std::optional<double> timeChange(Display* d, Window w, Point at, unsigned long before, Clock::time_point start) {
    while (Clock::now() - start < changeLimit) {
        const auto now = pixelAt(d, w, at);
        if (now && *now != before) {
            return msSince(start);
        }
    }
    return std::nullopt;
}

int report(std::vector<double> samples, int misses, const char* what) {
    for (const double ms : samples) {
        std::printf("sample %.3f\n", ms);
    }
    if (misses > 0) {
        std::fprintf(stderr, "latency probe: %d of %zu %s showed no change in time\n", misses,
                     samples.size() + static_cast<std::size_t>(misses), what);
    }
    if (samples.empty()) {
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    std::printf("median %.2f min %.2f max %.2f count %zu\n", median, samples.front(), samples.back(), n);
    return misses > 0 ? 1 : 0;
}

// Pauses between inputs as a quick typist's are: 20 to 60 ms, so that a
// program's once-per-refresh pacing of pictures is not what is measured.
class Cadence {
public:
    void pause() { std::this_thread::sleep_for(milliseconds(gap_(random_))); }

private:
    std::mt19937 random_{20240601};
    std::uniform_int_distribution<int> gap_{20, 60};
};

std::optional<Point> parsePoint(const char* text) {
    int x = 0;
    int y = 0;
    char end = 0;
    if (std::sscanf(text, "%d,%d%c", &x, &y, &end) != 2) {
        std::fprintf(stderr, "latency probe: %s is not a point X,Y\n", text);
        return std::nullopt;
    }
    return Point{x, y};
}

// ---- input ---------------------------------------------------------------------

int measureKeys(Display* d, int count, Point watch, std::span<char*> names) {
    const auto w = windowOrSay(d);
    if (!w) {
        return 1;
    }
    std::vector<KeyCode> codes;
    for (const char* name : names) {
        const KeySym sym = XStringToKeysym(name);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (code == 0) {
            std::fprintf(stderr, "latency probe: no key for %s\n", name);
            return 1;
        }
        codes.push_back(code);
    }
    const Point at = place(*w, watch);
    std::vector<double> samples;
    int misses = 0;
    Cadence cadence;
    for (int i = 0; i < count; ++i) {
        const KeyCode key = codes[static_cast<std::size_t>(i) % codes.size()];
        cadence.pause();
        const auto before = pixelAt(d, w->window, at);
        if (!before) {
            return 1;
        }
        const auto start = Clock::now();
        XTestFakeKeyEvent(d, key, True, CurrentTime);
        XTestFakeKeyEvent(d, key, False, CurrentTime);
        XFlush(d);
        if (const auto ms = timeChange(d, w->window, at, *before, start)) {
            samples.push_back(*ms);
        } else {
            ++misses;
        }
    }
    return report(std::move(samples), misses, "key presses");
}

// One click: the pointer comes to rest at `pointer` before the button goes
// down (moved right after the last change was shown, its own picture would
// wait for a refresh interval and hold back the clicked one).
std::optional<double> click(Display* d, const Target& w, Point pointer, Point watch, Cadence& cadence, bool& failed) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, w.window, DefaultRootWindow(d), pointer.x, pointer.y, &rootX, &rootY, &child);
    cadence.pause();
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    XFlush(d);
    cadence.pause();
    const auto before = pixelAt(d, w.window, watch);
    if (!before) {
        failed = true;
        return std::nullopt;
    }
    const auto start = Clock::now();
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    const auto ms = timeChange(d, w.window, watch, *before, start);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    return ms;
}

int measurePaint(Display* d, int count, int first, Point origin, Point step, int perRow, Point tip) {
    const auto w = windowOrSay(d);
    if (!w || perRow <= 0) {
        return 1;
    }
    std::vector<double> samples;
    int misses = 0;
    bool failed = false;
    Cadence cadence;
    for (int i = first; i < first + count && !failed; ++i) {
        const Point target{origin.x + step.x * (i % perRow), origin.y + step.y * (i / perRow)};
        const Point pointer{target.x + tip.x, target.y + tip.y};
        if (const auto ms = click(d, *w, place(*w, pointer), place(*w, target), cadence, failed)) {
            samples.push_back(*ms);
        } else {
            ++misses;
        }
    }
    return failed ? 1 : report(std::move(samples), misses, "clicks");
}

int measurePick(Display* d, int count, Point watch, std::span<const Point> points) {
    const auto w = windowOrSay(d);
    if (!w || points.empty()) {
        return 1;
    }
    std::vector<double> samples;
    int misses = 0;
    bool failed = false;
    Cadence cadence;
    for (int i = 0; i < count && !failed; ++i) {
        const Point pointer = points[static_cast<std::size_t>(i) % points.size()];
        if (const auto ms = click(d, *w, place(*w, pointer), place(*w, watch), cadence, failed)) {
            samples.push_back(*ms);
        } else {
            ++misses;
        }
    }
    return failed ? 1 : report(std::move(samples), misses, "clicks");
}

// ---- start-up ------------------------------------------------------------------

// The window's settled picture, and which of its pixels stayed the same.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> steady;
};

std::optional<std::vector<std::uint32_t>> grab(Display* d, const Target& w) {
    const ImagePtr image(XGetImage(d, w.window, 0, 0, static_cast<unsigned>(w.width), static_cast<unsigned>(w.height),
                                   AllPlanes, ZPixmap));
    if (!image) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height));
    for (int y = 0; y < w.height; ++y) {
        for (int x = 0; x < w.width; ++x) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(XGetPixel(image.get(), x, y));
        }
    }
    return pixels;
}

bool savePicture(const char* path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << p.width << ' ' << p.height << '\n';
    out.write(reinterpret_cast<const char*>(p.pixels.data()),
              static_cast<std::streamsize>(p.pixels.size() * sizeof(std::uint32_t)));
    out.write(reinterpret_cast<const char*>(p.steady.data()), static_cast<std::streamsize>(p.steady.size()));
    return static_cast<bool>(out);
}

std::optional<Picture> loadPicture(const char* path) {
    std::ifstream in(path, std::ios::binary);
    Picture p;
    in >> p.width >> p.height;
    in.get();
    if (!in || p.width <= 0 || p.height <= 0) {
        return std::nullopt;
    }
    const auto n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    p.pixels.resize(n);
    p.steady.resize(n);
    in.read(reinterpret_cast<char*>(p.pixels.data()), static_cast<std::streamsize>(n * sizeof(std::uint32_t)));
    in.read(reinterpret_cast<char*>(p.steady.data()), static_cast<std::streamsize>(n));
    if (!in) {
        return std::nullopt;
    }
    return p;
}

// The program, its standard output sent to standard error: the probe's own
// output is its figures.
std::optional<pid_t> launch(char** argv) {
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return std::nullopt;
    }
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return child;
}

// SIGKILL: some programs ask before they quit, and a start-up run only
// wants the window gone.
void end(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

bool ended(pid_t child, const char* name) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "latency probe: %s ended before its window showed\n", name);
        return true;
    }
    return false;
}

// The window of the run before must be gone, or it would be found.
void awaitNoWindow(Display* d) {
    const auto start = Clock::now();
    while (findWindow(d) && Clock::now() - start < startLimit) {
        std::this_thread::sleep_for(milliseconds(5));
    }
}

int takeReference(Display* d, const char* path, int settleMs, char** argv) {
    awaitNoWindow(d);
    const auto child = launch(argv);
    if (!child) {
        return 1;
    }
    const auto start = Clock::now();
    std::optional<Target> w;
    while (!(w = findWindow(d)) && Clock::now() - start < startLimit) {
        if (ended(*child, argv[0])) {
            return 1;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::this_thread::sleep_for(milliseconds(settleMs));
    w = findWindow(d);  // the largest now: a program may map a small window first
    Picture p;
    bool ok = w.has_value();
    for (int shot = 0; ok && shot < 20; ++shot) {
        if (shot > 0) {
            std::this_thread::sleep_for(milliseconds(100));
        }
        const auto pixels = grab(d, *w);
        if (!pixels) {
            ok = false;
            break;
        }
        if (shot == 0) {
            p.width = w->width;
            p.height = w->height;
            p.steady.assign(pixels->size(), 1);
        } else {
            for (std::size_t i = 0; i < pixels->size(); ++i) {
                p.steady[i] &= static_cast<std::uint8_t>((*pixels)[i] == p.pixels[i]);
            }
        }
        p.pixels = *pixels;
    }
    end(*child);
    if (!ok) {
        std::fprintf(stderr, "latency probe: %s showed no window to take as the picture\n", argv[0]);
        return 1;
    }
    const auto steady = std::count(p.steady.begin(), p.steady.end(), std::uint8_t{1});
    std::fprintf(stderr, "latency probe: %dx%d window, %.1f %% of it steady\n", p.width, p.height,
                 100.0 * static_cast<double>(steady) / static_cast<double>(p.steady.size()));
    return savePicture(path, p) ? 0 : 1;
}

// A few steady pixels, spread over the window, read first: whole-window
// reads at every poll would keep the X server from drawing. Where the
// picture has them, pixels that are not black, which a fresh window may show.
std::vector<Point> samplePoints(const Picture& p) {
    std::vector<Point> points;
    constexpr int probeSide = 4;
    for (int gy = 0; gy < probeSide; ++gy) {
        for (int gx = 0; gx < probeSide; ++gx) {
            std::optional<Point> any;
            std::optional<Point> coloured;
            for (int y = gy * p.height / probeSide; y < (gy + 1) * p.height / probeSide && !coloured; ++y) {
                for (int x = gx * p.width / probeSide; x < (gx + 1) * p.width / probeSide && !coloured; ++x) {
                    const auto i =
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x);
                    if (p.steady[i] == 0) {
                        continue;
                    }
                    if (!any) {
                        any = Point{x, y};
                    }
                    if ((p.pixels[i] & 0xFFFFFF) != 0) {
                        coloured = Point{x, y};
                    }
                }
            }
            if (coloured || any) {
                points.push_back(coloured ? *coloured : *any);
            }
        }
    }
    return points;
}

bool showsPicture(Display* d, const Target& w, const Picture& p, std::span<const Point> samples) {
    if (w.width != p.width || w.height != p.height) {
        return false;
    }
    for (const Point s : samples) {
        const auto now = pixelAt(d, w.window, s);
        if (!now || *now != p.pixels[static_cast<std::size_t>(s.y) * static_cast<std::size_t>(p.width) +
                                     static_cast<std::size_t>(s.x)]) {
            return false;
        }
    }
    const auto pixels = grab(d, w);
    if (!pixels) {
        return false;
    }
    for (std::size_t i = 0; i < pixels->size(); ++i) {
        if (p.steady[i] != 0 && (*pixels)[i] != p.pixels[i]) {
            return false;
        }
    }
    return true;
}

int measureStartup(Display* d, int runs, const char* path, char** argv) {
    const auto picture = loadPicture(path);
    if (!picture) {
        std::fprintf(stderr, "latency probe: %s holds no picture\n", path);
        return 1;
    }
    const auto samples = samplePoints(*picture);
    std::vector<double> times;
    int misses = 0;
    for (int run = 0; run < runs; ++run) {
        awaitNoWindow(d);
        const auto start = Clock::now();
        const auto child = launch(argv);
        if (!child) {
            return 1;
        }
        std::optional<double> shown;
        while (!shown && Clock::now() - start < startLimit) {
            const auto poll = Clock::now();
            const auto w = findWindow(d);
            if (w && showsPicture(d, *w, *picture, samples)) {
                shown = std::chrono::duration<double, std::milli>(poll - start).count();
            } else if (ended(*child, argv[0])) {
                return 1;
            }
        }
        end(*child);
        if (shown) {
            times.push_back(*shown);
        } else {
            ++misses;
        }
    }
    return report(std::move(times), misses, "start-ups");
}

// ---- a long session -------------------------------------------------------------

// "Control_L+z": the keys to hold, the key to press last.
std::optional<std::vector<KeyCode>> chord(Display* d, std::string_view name) {
    std::vector<KeyCode> codes;
    while (!name.empty()) {
        const std::size_t plus = name.find('+');
        const std::string part(name.substr(0, plus));
        const KeySym sym = XStringToKeysym(part.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (code == 0) {
            std::fprintf(stderr, "latency probe: no key for %s\n", part.c_str());
            return std::nullopt;
        }
        codes.push_back(code);
        name = plus == std::string_view::npos ? std::string_view() : name.substr(plus + 1);
    }
    return codes;
}

void pressChord(Display* d, const std::vector<KeyCode>& codes) {
    for (const KeyCode c : codes) XTestFakeKeyEvent(d, c, True, CurrentTime);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) XTestFakeKeyEvent(d, *c, False, CurrentTime);
}

int driveStrokes(Display* d, int count, int pauseMs, Point from, Point to, int dy, int rows,
                 std::span<char*> keyNames) {
    const auto w = windowOrSay(d);
    if (!w || rows <= 0) {
        return 1;
    }
    std::vector<std::vector<KeyCode>> chords;
    for (const char* name : keyNames) {
        auto c = chord(d, name);
        if (!c) {
            return 1;
        }
        chords.push_back(std::move(*c));
    }
    const auto toRoot = [&](Point frame) {
        const Point p = place(*w, frame);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(d, w->window, DefaultRootWindow(d), p.x, p.y, &x, &y, &child);
        return Point{x, y};
    };
    constexpr int moves = 40;
    for (int i = 0; i < count; ++i) {
        const Point a = toRoot({from.x, from.y + dy * (i % rows)});
        const Point b = toRoot({to.x, from.y + dy * ((7 * i + rows / 2) % rows)});
        XTestFakeMotionEvent(d, DefaultScreen(d), a.x, a.y, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        for (int m = 1; m <= moves; ++m) {
            XTestFakeMotionEvent(d, DefaultScreen(d), a.x + (b.x - a.x) * m / moves, a.y + (b.y - a.y) * m / moves,
                                 CurrentTime);
        }
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        for (const auto& c : chords) pressChord(d, c);
        XSync(d, False);
        std::this_thread::sleep_for(milliseconds(pauseMs));
    }
    return 0;
}

// ---- driving the editor ----------------------------------------------------------

int waitUntil(Display* d, char** argv) {
    const auto frame = frameOfMode(argv[0]);
    if (!frame) {
        return 2;
    }
    const unsigned long hex = std::strtoul(argv[3], nullptr, 16);
    const Point f{std::atoi(argv[1]), std::atoi(argv[2])};
    const auto start = Clock::now();
    while (Clock::now() - start < startLimit) {
        const auto w = findWindow(d);
        if (w) {
            const ImagePtr image(XGetImage(d, w->window, frameToWindow(*w, *frame, f).x, frameToWindow(*w, *frame, f).y,
                                           1, 1, AllPlanes, ZPixmap));
            if (image) {
                const auto channel = [&](unsigned long mask) {
                    const auto value = (XGetPixel(image.get(), 0, 0) & mask) >> std::countr_zero(mask);
                    return value * 255 / (mask >> std::countr_zero(mask));
                };
                const unsigned long rgb =
                    channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
                if (rgb == hex) {
                    return 0;
                }
            }
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::fprintf(stderr, "latency probe: frame pixel (%d, %d) never showed #%06lx\n", f.x, f.y, hex);
    return 1;
}

int printWindow(Display* d) {
    const auto start = Clock::now();
    while (Clock::now() - start < startLimit) {
        if (const auto w = findWindow(d)) {
            int x = 0;
            int y = 0;
            Window child = 0;
            XTranslateCoordinates(d, w->window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
            std::printf("%lu %d %d %d %d\n", w->window, x, y, w->width, w->height);
            return 0;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::fprintf(stderr, "latency probe: no window showed\n");
    return 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: morv_latency_probe reference FILE SETTLE_MS -- PROGRAM [ARGS...]\n"
                 "       morv_latency_probe startup RUNS FILE -- PROGRAM [ARGS...]\n"
                 "       morv_latency_probe [--frame MODE] keys COUNT X,Y KEYSYM...\n"
                 "       morv_latency_probe [--frame MODE] paint COUNT FIRST X,Y DX,DY PER_ROW TX,TY\n"
                 "       morv_latency_probe [--frame MODE] pick COUNT X,Y X1,Y1 [X2,Y2...]\n"
                 "       morv_latency_probe [--frame MODE] strokes COUNT PAUSE_MS X0,Y0 X1,Y1 DY ROWS KEYS...\n"
                 "       morv_latency_probe window\n"
                 "       morv_latency_probe until MODE X Y RRGGBB\n");
    return 2;
}

int run(Display* d, std::span<char*> args) {
    const std::string_view command = args[0];
    const auto after = [&](std::size_t i) { return args.size() > i && std::string_view(args[i]) == "--"; };
    if (command == "reference" && args.size() >= 5 && after(3)) {
        return takeReference(d, args[1], std::atoi(args[2]), &args[4]);
    }
    if (command == "startup" && args.size() >= 5 && after(3) && std::atoi(args[1]) > 0) {
        return measureStartup(d, std::atoi(args[1]), args[2], &args[4]);
    }
    if (command == "window" && args.size() == 1) {
        return printWindow(d);
    }
    if (command == "until" && args.size() == 5) {
        return waitUntil(d, &args[1]);
    }
    if (command == "keys" && args.size() >= 4) {
        const auto watch = parsePoint(args[2]);
        return watch ? measureKeys(d, std::atoi(args[1]), *watch, args.subspan(3)) : 2;
    }
    if (command == "paint" && args.size() == 7) {
        const auto origin = parsePoint(args[3]);
        const auto step = parsePoint(args[4]);
        const auto tip = parsePoint(args[6]);
        if (!origin || !step || !tip) {
            return 2;
        }
        return measurePaint(d, std::atoi(args[1]), std::atoi(args[2]), *origin, *step, std::atoi(args[5]), *tip);
    }
    if (command == "strokes" && args.size() >= 7) {
        const auto from = parsePoint(args[3]);
        const auto to = parsePoint(args[4]);
        if (!from || !to) {
            return 2;
        }
        return driveStrokes(d, std::atoi(args[1]), std::atoi(args[2]), *from, *to, std::atoi(args[5]),
                            std::atoi(args[6]), args.subspan(7));
    }
    if (command == "pick" && args.size() >= 4) {
        const auto watch = parsePoint(args[2]);
        std::vector<Point> points;
        for (char* text : args.subspan(3)) {
            const auto p = parsePoint(text);
            if (!p) {
                return 2;
            }
            points.push_back(*p);
        }
        return watch ? measurePick(d, std::atoi(args[1]), *watch, points) : 2;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    std::span<char*> args(argv + 1, static_cast<std::size_t>(argc - 1));
    if (args.size() >= 2 && std::string_view(args[0]) == "--frame") {
        frameMode = frameOfMode(args[1]);
        if (!frameMode) {
            return usage();
        }
        args = args.subspan(2);
    }
    if (args.empty()) {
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
    return run(display.get(), args);
}
