#!/usr/bin/env python3
"""The built editor in a real window, from the first screen to the exit.

An X server of its own (Xvfb), the keyboard and the mouse through xdotool,
a window manager's close request sent through libX11, screenshots of the
window read back pixel by pixel, and the saved sprite file compared byte for
byte with the file computed here from what was painted.

    window_test.py PATH/TO/morvantilux

Every picture check polls screenshots until the expected pixels are there or
a deadline passes, so the test waits only as long as the program needs. The
program, the X server and every helper are stopped by their own process ids.
On a failure the last screenshot and the program's output stay in the
working folder, whose path is printed.
"""

import contextlib
import ctypes
import ctypes.util
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

# Generous: the sanitizer build is several times slower than the release one.
WAIT_SECONDS = 60.0
POLL_SECONDS = 0.02
# After a key that changes nothing on the screen (a move against the grid's
# edge) there is nothing to wait for; this is long enough for the program to
# have handled it.
SETTLE_SECONDS = 0.5

# ---- the display's colours ---------------------------------------------------


def widen(component):
    """A 6-bit colour component as the window shows it in 8 bits."""
    return (component * 255 + 31) // 63


def rgb(red, green, blue):
    return bytes((widen(red), widen(green), widen(blue)))


# The 16 colours the adapter starts every mode with.
EGA = [rgb(*c) for c in (
    (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0), (42, 42, 42),
    (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21), (63, 21, 63), (63, 63, 21),
    (63, 63, 63))]
BLACK, BLUE, WHITE = EGA[0], EGA[1], EGA[15]
YELLOW, LIGHT_RED = EGA[14], EGA[12]

# The instruction screen's palette while it waits for a key.
INSTRUCTION_PALETTE = {
    0: rgb(48, 33, 63), 1: rgb(5, 5, 63), 2: rgb(10, 10, 63), 3: rgb(15, 15, 63), 4: rgb(20, 20, 63),
    5: rgb(25, 25, 63), 6: rgb(50, 0, 0), 8: rgb(40, 40, 63), 9: rgb(45, 45, 63),
}
# Text row -> the attributes of its text; rows not named hold no text.
INSTRUCTION_ROWS = {
    1: {2}, 2: {6}, 4: {1}, 5: {2}, 6: {3}, 8: {3}, 9: {4}, 10: {5}, 12: {6}, 14: {6}, 16: {6}, 17: {6},
    18: {6}, 19: {6}, 21: {6}, 23: {8}, 24: {9}, 25: {9}, 26: {9, 6}, 27: {1},
}

# ---- the editor's geometry -----------------------------------------------------

GRID_LEFT, GRID_TOP, PITCH = 150, 50, 5
PREVIEW_LEFT, PREVIEW_TOP = 40, 50
ARROW_WIDTH, ARROW_HEIGHT = 11, 16  # the pointer the machine draws, tip at the pointer position
MODE_SIZES = {12: (640, 480), 9: (640, 350), 13: (320, 200)}
CELL_HEIGHT = {12: 16, 9: 14, 13: 8}
# The line's mark: a checkerboard over the inside of its cell, dark where the
# frame pixel's x + y is even, in the pointer's black and white, which are
# attributes 0 and 15 of the colours the editor's mode starts with.
MARK_DARK, MARK_LIGHT = 0, 15


class Failure(Exception):
    pass


def letterbox(width, height):
    """The 4:3 picture area, centred in a window of the given size."""
    if width * 3 >= height * 4:
        picture_width, picture_height = height * 4 // 3, height
    else:
        picture_width, picture_height = width, width * 3 // 4
    return (width - picture_width) // 2, (height - picture_height) // 2, picture_width, picture_height


class View:
    """Frame pixels of one screen mode as window pixels: the window pixel
    whose centre lies nearest the centre of the frame pixel, so the rounding
    of the scaling cannot move a sample onto a neighbour."""

    def __init__(self, window_width, window_height, mode):
        self.frame_width, self.frame_height = MODE_SIZES[mode]
        self.left, self.top, self.width, self.height = letterbox(window_width, window_height)
        self.mode = mode

    def window_point(self, fx, fy):
        return (self.left + (2 * fx + 1) * self.width // (2 * self.frame_width),
                self.top + (2 * fy + 1) * self.height // (2 * self.frame_height))


class Shot:
    """A screenshot as binary PPM (P6)."""

    def __init__(self, data):
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b'#':
                at = data.index(b'\n', at) + 1
                continue
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        if fields[0] != b'P6':
            raise Failure('screenshot is not a binary PPM')
        self.width, self.height, maxval = (int(f) for f in fields[1:])
        raster = data[at + 1:]
        if maxval > 255:  # two bytes a sample, most significant first
            raster = bytes(raster[i] for i in range(0, len(raster), 2))
        if len(raster) < self.width * self.height * 3:
            raise Failure('screenshot is cut short')
        self.raster = raster
        self.data = data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.raster[i:i + 3]


def describe(colour):
    return '#%02x%02x%02x' % tuple(colour)


# ---- the sprite file ----------------------------------------------------------


def expected_sprite_file(width, height, cells):
    """The file a save writes for a width by height sprite whose cell (c, r)
    has attribute cells.get((c, r), 0): header, image record, zero bytes up
    to the cell count or the record's size, whichever is larger."""
    strip = (width + 7) // 8
    record = bytearray(width.to_bytes(2, 'little') + height.to_bytes(2, 'little'))
    for r in range(height):
        for plane in range(4):
            row = bytearray(strip)
            for c in range(width):
                if (cells.get((c, r), 0) >> plane) & 1:
                    row[c // 8] |= 0x80 >> (c % 8)
            record += row
    length = max(width * height, len(record))
    data = bytes(record) + bytes(length - len(record))
    return bytes((0xFD, 0, 0, 0, 0)) + length.to_bytes(2, 'little') + data


def line_cells(start, end):
    """The cells of a straight line, both ends included: one cell a step
    along the longer axis, across it the ideal line's position rounded.
    Where that position falls halfway between two cells, line drawings
    differ in the cell they take, so the lines used here must avoid it."""
    (c0, r0), (c1, r1) = start, end
    steps = max(abs(c1 - c0), abs(r1 - r0))

    def across(i, distance):
        twice = 2 * i * distance
        if steps and twice % steps == 0 and (twice // steps) % 2:
            raise Failure('the line from %s to %s passes halfway between cells' % (start, end))
        return (twice + steps) // (2 * steps) if steps else 0
    return [(c0 + across(i, c1 - c0), r0 + across(i, r1 - r0)) for i in range(steps + 1)]


# ---- the editor screen, as it should look ---------------------------------------


class EditorModel:
    """What page 0 of the editor shows, tracked from the commands sent."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.cursor = (0, 0)
        self.colour = 1
        self.cells = {}    # painted cell -> attribute
        self.squares = []  # cells painted by the space bar since the grid was last redrawn
        self.pointer = (GRID_LEFT, GRID_TOP)
        self.mark = None   # the line's first cell, once L has marked it

    def pointer_limits(self):
        return (GRID_LEFT, GRID_TOP, PITCH * self.width + GRID_LEFT - 4, PITCH * self.height + GRID_TOP - 4)

    def move_pointer(self, fx, fy):
        x0, y0, x1, y1 = self.pointer_limits()
        self.pointer = (min(max(fx, x0), x1), min(max(fy, y0), y1))

    def move(self, columns, rows):
        c, r = self.cursor[0] + columns, self.cursor[1] + rows
        if 0 <= c < self.width and 0 <= r < self.height:
            self.cursor = (c, r)
        self.squares = []  # every move redraws the grid

    def space(self):
        self.cells[self.cursor] = self.colour
        self.squares.append((self.cursor, self.colour))

    def mouse_paint(self, cell):
        self.cells[cell] = self.colour
        self.cursor = cell
        self.squares = []

    def draw(self, columns, rows):
        """Ctrl with a separate arrow: the move, and a paint of the cell it
        comes to; against an edge nothing at all."""
        c, r = self.cursor[0] + columns, self.cursor[1] + rows
        if 0 <= c < self.width and 0 <= r < self.height:
            self.cursor = (c, r)
            self.cells[self.cursor] = self.colour
            self.squares = []

    def take(self, cells):
        """The cells after a command that changes many at once: the grid is
        redrawn when any of them changed, and left alone when none did."""
        if {p: a for p, a in cells.items() if a} != {p: a for p, a in self.cells.items() if a}:
            self.squares = []
        self.cells = dict(cells)

    def fill(self):
        """F: the cursor's cell and every cell joined to it through sides in
        its colour take the current colour."""
        target = self.cells.get(self.cursor, 0)
        if target == self.colour:
            return
        region, todo = set(), [self.cursor]
        while todo:
            c, r = cell = todo.pop()
            if cell in region or not (0 <= c < self.width and 0 <= r < self.height) or \
                    self.cells.get(cell, 0) != target:
                continue
            region.add(cell)
            todo += [(c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)]
        self.take({**self.cells, **{cell: self.colour for cell in region}})

    def mirror_left_to_right(self):
        """H: column c takes column width - 1 - c."""
        self.take({(self.width - 1 - c, r): a for (c, r), a in self.cells.items()})

    def line_key(self):
        """L: the first press marks the cursor's cell, the second paints the
        line from the mark to the cursor and drops the mark."""
        if self.mark is None:
            self.mark = self.cursor
            return
        cells = line_cells(self.mark, self.cursor)
        self.mark = None
        self.take({**self.cells, **{cell: self.colour for cell in cells}})

    def next_colour(self):
        self.colour = min(self.colour + 1, 15)

    def previous_colour(self):
        self.colour = max(self.colour - 1, 0)

    def expected(self):
        """Frame pixel -> attribute for the grid, the preview, the swatch and
        the header bar; pixels under the pointer are left out."""
        want = {}
        right, bottom = GRID_LEFT + PITCH * self.width, GRID_TOP + PITCH * self.height
        for y in range(GRID_TOP, bottom + 1):
            for x in range(GRID_LEFT, right + 1):
                if (x - GRID_LEFT) % PITCH == 0 or (y - GRID_TOP) % PITCH == 0:
                    want[x, y] = 14
                else:
                    want[x, y] = self.cells.get(((x - GRID_LEFT) // PITCH, (y - GRID_TOP) // PITCH), 0)
        cx, cy = self.cell_origin(self.cursor)
        for x, y in self.square(self.cursor):
            if x in (cx, cx + PITCH) or y in (cy, cy + PITCH):
                want[x, y] ^= 2  # the outline, exclusive-or-ed onto the cell's border
        for cell, attribute in self.squares:
            for point in self.square(cell):
                want[point] = attribute
        if self.mark is not None:
            mx, my = self.cell_origin(self.mark)
            for y in range(my + 1, my + PITCH):
                for x in range(mx + 1, mx + PITCH):
                    want[x, y] = MARK_DARK if (x + y) % 2 == 0 else MARK_LIGHT
        for y in range(PREVIEW_TOP - 1, PREVIEW_TOP + self.height + 1):
            for x in range(PREVIEW_LEFT - 1, PREVIEW_LEFT + self.width + 1):
                inside = PREVIEW_LEFT <= x < PREVIEW_LEFT + self.width and PREVIEW_TOP <= y < PREVIEW_TOP + self.height
                want[x, y] = self.cells.get((x - PREVIEW_LEFT, y - PREVIEW_TOP), 0) if inside else 8
        for y in range(0, 11):
            for x in range(64, 81):
                want[x, y] = 15 if x in (64, 80) or y in (0, 10) else self.colour
        for x in range(640):
            want[x, 28] = want[x, 30] = 14
            want[x, 29] = 14 if x == 0 else 7
        px, py = self.pointer
        return {p: a for p, a in want.items()
                if not (px <= p[0] < px + ARROW_WIDTH and py <= p[1] < py + ARROW_HEIGHT)}

    @staticmethod
    def cell_origin(cell):
        return GRID_LEFT + PITCH * cell[0], GRID_TOP + PITCH * cell[1]

    @classmethod
    def square(cls, cell):
        x0, y0 = cls.cell_origin(cell)
        return [(x, y) for y in range(y0, y0 + PITCH + 1) for x in range(x0, x0 + PITCH + 1)]

    @staticmethod
    def cell_centre(cell):
        return GRID_LEFT + PITCH * cell[0] + 2, GRID_TOP + PITCH * cell[1] + 2


# ---- the session ------------------------------------------------------------------


class Session:
    def __init__(self, program, workdir):
        self.program = program
        self.workdir = workdir
        self.xvfb = None
        self.editor = None
        self.display = None
        self.window = None
        self.window_size = None
        self.last_shot = None
        self.audio_file = os.path.join(workdir, 'bell.raw')

    # -- processes

    def env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'SDL_VIDEODRIVER', 'SDL_AUDIODRIVER')}
        env['DISPLAY'] = self.display
        return env

    def start_x_server(self):
        # Xvfb picks a free display number itself and writes it to a pipe, so
        # servers started at the same moment by other test runs never collide.
        # Without -noreset the server starts over each time its last client
        # leaves (the probe below, a tool): a connection made then is refused.
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.workdir, 'xvfb.log'), 'wb')
        proc = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24',
                                 '-nolisten', 'tcp', '-noreset'],
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_end,))
        log.close()
        os.close(write_end)
        number = b''
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not number.endswith(b'\n'):
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            stop(proc)
            raise Failure('Xvfb did not start (see xvfb.log)')
        self.xvfb = proc
        self.display = ':%d' % int(number)
        # The number is written once the server listens; wait until it answers.
        while time.monotonic() < deadline and proc.poll() is None:
            probe = subprocess.run(['xset', '-display', self.display, 'q'], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
            if probe.returncode == 0:
                return
            time.sleep(0.05)
        raise Failure('Xvfb on %s does not answer (see xvfb.log)' % self.display)

    def tool(self, *args):
        done = subprocess.run(list(args), env=self.env(), stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        if done.returncode != 0:
            raise Failure('%s failed: %s' % (' '.join(args), done.stderr.decode(errors='replace').strip()))
        return done.stdout.decode()

    def start_editor(self, *args):
        env = self.env()
        env['SDL_AUDIODRIVER'] = 'disk'
        env['SDL_DISKAUDIOFILE'] = self.audio_file
        # In a sanitizer build memory errors and undefined behaviour still end
        # the run, but not the leak check at exit: the D-Bus client and the
        # GL driver that a window brings keep allocations to the end, some in
        # a driver already unloaded, which no suppression can name. The
        # headless suites check the program's own code for leaks.
        asan = env.get('ASAN_OPTIONS', '')
        env['ASAN_OPTIONS'] = (asan + ':' if asan else '') + 'detect_leaks=0'
        out = open(os.path.join(self.workdir, 'editor.out'), 'wb')
        self.editor = subprocess.Popen([self.program, *args], env=env, cwd=self.workdir, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=out)
        out.close()

    def stop_all(self):
        stop(self.editor)
        stop(self.xvfb)

    # -- the window

    def find_window(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.editor.poll() is not None:
                raise Failure('the editor ended before its window showed (status %d)' % self.editor.returncode)
            found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '^MORVANTILUX$'], env=self.env(),
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            ids = found.stdout.split()
            if found.returncode == 0 and ids:
                self.window = ids[-1].decode()
                geometry = dict(line.split('=', 1) for line in
                                self.tool('xdotool', 'getwindowgeometry', '--shell', self.window).split())
                self.window_size = int(geometry['WIDTH']), int(geometry['HEIGHT'])
                self.tool('xdotool', 'windowfocus', self.window)
                return
            time.sleep(0.05)
        raise Failure('no window titled MORVANTILUX within %.0f s' % WAIT_SECONDS)

    def view(self, mode):
        return View(self.window_size[0], self.window_size[1], mode)

    def shot(self):
        done = subprocess.run(['import', '-display', self.display, '-window', self.window, '-depth', '8', 'ppm:-'],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        if done.returncode != 0:
            return None
        try:
            shot = Shot(done.stdout)
        except (Failure, ValueError, IndexError):
            return None
        if (shot.width, shot.height) != self.window_size:
            return None
        self.last_shot = shot
        return shot

    def wait_for(self, what, check):
        """Polls screenshots until check(shot) returns no complaint."""
        deadline = time.monotonic() + WAIT_SECONDS
        complaint = 'no screenshot could be taken'
        while time.monotonic() < deadline:
            if self.editor.poll() is not None:
                raise Failure('%s: the editor ended (status %d)' % (what, self.editor.returncode))
            shot = self.shot()
            if shot is not None:
                complaint = check(shot)
                if not complaint:
                    return
            time.sleep(POLL_SECONDS)
        raise Failure('%s: %s' % (what, complaint))

    # -- input

    def key(self, *names):
        self.tool('xdotool', 'key', '--delay', '30', *names)

    def type(self, text):
        self.tool('xdotool', 'type', '--delay', '30', text)

    def pointer_to(self, view, fx, fy):
        x, y = view.window_point(fx, fy)
        self.tool('xdotool', 'mousemove', '--window', self.window, str(x), str(y))

    def button(self, down):
        self.tool('xdotool', 'mousedown' if down else 'mouseup', '1')

    def close_window(self):
        """Asks the window to close, as a window manager's close button does."""
        send_delete_window(self.display, int(self.window))


# ---- a window manager's close request, through libX11 ---------------------------

class XClientMessageEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [('xclient', XClientMessageEvent), ('pad', ctypes.c_long * 24)]


@contextlib.contextmanager
def x11_display(display_name, purpose):
    """Xlib and a connection of its own to the display, closed after."""
    x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise Failure('cannot open the display %s to %s' % (display_name, purpose))
    try:
        yield x11, display
    finally:
        x11.XCloseDisplay(display)


def send_delete_window(display_name, window):
    """WM_DELETE_WINDOW, the message xdotool has no command for."""
    with x11_display(display_name, 'close the window') as (x11, display):
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(XEvent)]
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b'WM_PROTOCOLS', 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
        if x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)) == 0:
            raise Failure('the close request could not be sent')
        x11.XFlush(display)


def cover_for_a_moment(display_name, window):
    """A black window over the whole of `window`, taken away again: the X
    server keeps nothing of what it covered, so what shows after is only what
    the program draws again."""
    with x11_display(display_name, 'cover the window') as (x11, display):
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_ulong)]
        x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                            ctypes.c_ulong]
        for name in ('XMapRaised', 'XDestroyWindow'):
            getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        root = x11.XDefaultRootWindow(display)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x11.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        unused, unused_x, unused_y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        x11.XGetGeometry(display, window, ctypes.byref(unused), ctypes.byref(unused_x), ctypes.byref(unused_y),
                         ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
        cover = x11.XCreateSimpleWindow(display, root, x.value, y.value, width.value, height.value, 0, 0, 0)
        x11.XMapRaised(display, cover)
        x11.XSync(display, 0)
        time.sleep(0.2)
        x11.XDestroyWindow(display, cover)
        x11.XSync(display, 0)


def stop(proc):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=10)


# ---- picture checks ---------------------------------------------------------------


def row_colours(shot, view, row):
    """The colours of one text row, with the frame columns where each appears."""
    found = {}
    cell = CELL_HEIGHT[view.mode]
    for fy in range((row - 1) * cell, row * cell):
        for fx in range(view.frame_width):
            found.setdefault(shot.pixel(*view.window_point(fx, fy)), set()).add(fx)
    return found


def check_instruction_screen(view):
    background = INSTRUCTION_PALETTE[0]

    def check(shot):
        for row in range(1, 31):
            found = row_colours(shot, view, row)
            want = {background} | {INSTRUCTION_PALETTE[a] for a in INSTRUCTION_ROWS.get(row, ())}
            if set(found) != want:
                return 'row %d shows %s, expected %s' % (
                    row, sorted(map(describe, found)), sorted(map(describe, want)))
        # Row 26 changes colour where the e-mail part begins, at column 28.
        found = row_colours(shot, view, 26)
        if max(found[INSTRUCTION_PALETTE[9]]) >= 27 * 8 or min(found[INSTRUCTION_PALETTE[6]]) < 27 * 8:
            return 'row 26 does not change colour at column 28'
        return None
    return check


def check_text_screen(view, rows, colour=WHITE, last_column=None):
    """Text (in `colour`) on exactly the given rows of a screen otherwise black;
    with last_column, the first of the rows ends at or before that column, and
    without it, reaches past column 30."""
    def check(shot):
        for row in range(1, view.frame_height // CELL_HEIGHT[view.mode] + 1):
            found = row_colours(shot, view, row)
            want = {BLACK, colour} if row in rows else {BLACK}
            if set(found) != want:
                return 'row %d shows %s, expected %s' % (
                    row, sorted(map(describe, found)), sorted(map(describe, want)))
        extent = max(row_colours(shot, view, rows[0])[colour]) // 8 + 1
        if last_column is not None and extent > last_column:
            return 'row %d reaches column %d' % (rows[0], extent)
        if last_column is None and extent <= 30:
            return 'row %d ends at column %d' % (rows[0], extent)
        return None
    return check


def check_page_one(view, model, text_row):
    """A question or message page: the editor's drawing is gone, text stands
    on `text_row`. The pointer, if shown, is left out."""
    def check(shot):
        for point, attribute in model.expected().items():
            if attribute != 0 and shot.pixel(*view.window_point(*point)) != BLACK:
                return 'the editor is still shown at frame pixel %s' % (point,)
        if WHITE not in row_colours(shot, view, text_row):
            return 'no text on row %d' % text_row
        return None
    return check


def check_editor(view, model):
    want = {point: EGA[attribute] for point, attribute in model.expected().items()}

    def check(shot):
        wrong = [(p, c) for p, c in want.items() if shot.pixel(*view.window_point(*p)) != c]
        if not wrong:
            return None
        shown = ', '.join('%s shows %s, expected %s' % (p, describe(shot.pixel(*view.window_point(*p))),
                                                         describe(c)) for p, c in wrong[:6])
        return '%d frame pixels differ (cursor %s, colour %d): %s' % (len(wrong), model.cursor, model.colour, shown)
    return check


def check_farewell(view):
    """Mode 13: "good bye!!!" in blue at row 10, columns 10 to 20, nothing blue elsewhere."""
    def check(shot):
        blue = [(fx, fy) for fy in range(view.frame_height) for fx in range(view.frame_width)
                if shot.pixel(*view.window_point(fx, fy)) == BLUE]
        if not blue:
            return 'no blue text'
        outside = [p for p in blue if not (72 <= p[0] < 168 and 72 <= p[1] < 80)]
        if outside:
            return 'blue outside row 10, columns 10 to 20, e.g. at %s' % (outside[0],)
        return None
    return check


# ---- the run ----------------------------------------------------------------------


def check_no_display(program):
    env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'SDL_VIDEODRIVER')}
    done = subprocess.run([program], env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    lines = done.stderr.decode(errors='replace').splitlines()
    if done.returncode != 1 or len(lines) != 1 or not lines[0].strip() or done.stdout:
        raise Failure('without a display: status %d, standard error %r, standard output %r'
                      % (done.returncode, lines, done.stdout))
    print('no display: status 1, %r' % lines[0])


def bell_samples(path):
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return 0
    return len(data) - data.count(0)


def save_as(s, view, m, path, type_name=None):
    """F3, the answer y and the name (typed as it stands, or by `type_name`),
    up to the message that names the file."""
    s.key('F3')
    s.wait_for('save question', check_page_one(view, m, 10))
    s.type('y')
    s.key('Return')
    s.wait_for('file name prompt', check_page_one(view, m, 20))
    if type_name:
        type_name()
    else:
        s.type(path)
    s.key('Return')
    s.wait_for('saved message', check_page_one(view, m, 20))


def check_saved(path, m, what):
    """The file at `path` holds the sprite file computed from the model."""
    if not os.path.exists(path):
        raise Failure('%s is missing: %s' % (what, path))
    with open(path, 'rb') as f:
        saved = f.read()
    want = expected_sprite_file(m.width, m.height, m.cells)
    if saved != want:
        raise Failure('%s differs:\n  saved    %s\n  expected %s' % (what, saved.hex(' '), want.hex(' ')))
    print('%s: %d bytes, as computed' % (what, len(saved)))


def check_ended(s):
    """The editor ends with status 0 after its farewell."""
    try:
        status = s.editor.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure('the editor did not end after the farewell')
    if status != 0:
        raise Failure('the editor ended with status %d' % status)
    print('ended with status 0')


def drag(s, view, m, cells):
    """A stroke with the left button held over `cells`, each checked painted."""
    s.pointer_to(view, *m.cell_centre(cells[0]))
    s.button(True)
    for i, cell in enumerate(cells):
        if i:
            s.pointer_to(view, *m.cell_centre(cell))
        m.move_pointer(*m.cell_centre(cell))
        m.mouse_paint(cell)
        s.wait_for('mouse paint of %s' % (cell,), check_editor(view, m))
    s.button(False)


def run(session):
    s = session
    s.start_x_server()
    s.tool('xset', '-r')  # key repeat would add presses while xdotool holds a key
    s.start_editor()
    s.find_window()
    print('window %s, %dx%d on display %s' % (s.window, s.window_size[0], s.window_size[1], s.display))

    mode12, mode9, mode13 = s.view(12), s.view(9), s.view(13)
    s.wait_for('instruction screen', check_instruction_screen(mode12))
    # Uncovered, the window is drawn again: the exposures its first picture
    # answered are no reason to leave a later one unanswered.
    cover_for_a_moment(s.display, int(s.window))
    s.wait_for('instruction screen, uncovered', check_instruction_screen(mode12))

    # The key that ends the instruction screen is the first of the size
    # prompt's answer; "0,5" is refused, and the key that ends the refusal
    # starts the next answer, "12,9".
    s.key('0')
    s.wait_for('size prompt', check_text_screen(mode9, [1]))
    s.type(',5')
    s.key('Return')
    s.wait_for('refusal of 0,5', check_text_screen(mode9, [1], last_column=20))
    s.key('1')
    s.type('2,9')
    s.key('Return')

    m = EditorModel(12, 9)
    # Parked in the window's far corner, the pointer stops at the grid's
    # bottom-right limit.
    s.pointer_to(mode9, 639, 349)
    m.move_pointer(639, 349)
    s.wait_for('editor screen', check_editor(mode9, m))

    def press(key, change=None, visible=True):
        if change:
            change()
        s.key(key)
        if visible:
            s.wait_for('after %s' % key, check_editor(mode9, m))
        else:
            time.sleep(SETTLE_SECONDS)

    # Keypad and separate arrows, the space bar, F1 and F2.
    press('KP_Right', lambda: m.move(1, 0))
    press('KP_Right', lambda: m.move(1, 0))
    press('KP_Down', lambda: m.move(0, 1))
    press('space', m.space)
    press('Right', lambda: m.move(1, 0))
    press('Down', lambda: m.move(0, 1))
    press('Down', lambda: m.move(0, 1))
    press('F1', m.next_colour)
    press('F1', m.next_colour)
    press('F2', m.previous_colour)
    press('space', m.space)
    for _ in range(3):
        press('KP_Up', lambda: m.move(0, -1))
    press('KP_Up', visible=False)  # against the top edge: the cursor stays
    for _ in range(3):
        press('Left', lambda: m.move(-1, 0))
    press('Left', visible=False)  # against the left edge
    press('KP_Right', lambda: m.move(1, 0))

    # A drag with the left button paints every cell the pointer rests on.
    press('F1', m.next_colour)
    drag(s, mode9, m, [(5, 2), (6, 3), (7, 3)])
    s.pointer_to(mode9, 639, 349)
    m.move_pointer(639, 349)
    s.wait_for('pointer parked', check_editor(mode9, m))

    # The last column (second strip byte), the clamp of F1 at 15, the last row.
    for _ in range(4):
        press('Right', lambda: m.move(1, 0))
    press('Right', visible=False)  # against the right edge
    for _ in range(3):
        press('KP_Up', lambda: m.move(0, -1))
    press('F1', m.next_colour)
    press('space', m.space)
    for _ in range(11):
        press('F1', m.next_colour)
    press('F1', visible=False)  # 15 stays 15
    for _ in range(11):
        press('KP_Left', lambda: m.move(-1, 0))
    for _ in range(8):
        press('Down', lambda: m.move(0, 1))
    press('KP_Down', visible=False)  # against the bottom edge
    press('space', m.space)
    if m.cells != {(2, 1): 1, (3, 3): 2, (5, 2): 3, (6, 3): 3, (7, 3): 3, (11, 0): 4, (0, 8): 15}:
        raise Failure('the model painted %s' % m.cells)

    # Ctrl+Up paints (0, 7) yellow, so the line's mark shows on a cell that
    # is neither of its two colours. The mark stays over the grid while the
    # cursor goes to (11, 4); the second L (with Shift: letters are the same
    # either way) draws a line from edge to edge that steps diagonally.
    press('F2', m.previous_colour)
    press('ctrl+Up', lambda: m.draw(0, -1))
    press('l', m.line_key)
    for _ in range(11):
        press('Right', lambda: m.move(1, 0))
    for _ in range(3):
        press('Up', lambda: m.move(0, -1))
    press('shift+l', m.line_key)
    line = [(0, 7), (1, 7), (2, 6), (3, 6), (4, 6), (5, 6), (6, 5), (7, 5), (8, 5), (9, 5), (10, 4), (11, 4)]
    if [cell for cell in line if m.cells.get(cell) != 14] or len([a for a in m.cells.values() if a == 14]) != 12:
        raise Failure('the model drew the line as %s' % sorted(c for c, a in m.cells.items() if a == 14))

    # A fill under the line: it takes every cell below, and none above, though
    # the two sides touch at the corners where the line steps.
    press('Down', lambda: m.move(0, 1))
    press('F2', m.previous_colour)
    press('f', m.fill)
    below = {(c, r) for r, first in ((5, 10), (6, 6), (7, 2), (8, 1)) for c in range(first, 12)}
    if {c for c, a in m.cells.items() if a == 13} != below:
        raise Failure('the model filled %s' % sorted(c for c, a in m.cells.items() if a == 13))

    # The mirror, taken back whole by one Ctrl+Z and brought back by Ctrl+Y:
    # the save below holds the mirrored sprite.
    before = dict(m.cells)
    press('h', m.mirror_left_to_right)
    mirrored = dict(m.cells)
    press('ctrl+z', lambda: m.take(before))
    press('ctrl+y', lambda: m.take(mirrored))

    # F3: the question, a name, the message and the bell.
    if bell_samples(s.audio_file):
        raise Failure('the bell sounded before the save')
    path = os.path.join(s.workdir, 'sprite.bin')
    save_as(s, mode9, m, path)
    deadline = time.monotonic() + WAIT_SECONDS
    while not bell_samples(s.audio_file):
        if time.monotonic() > deadline:
            raise Failure('the bell was not heard after the save')
        time.sleep(0.05)
    s.key('x')
    s.wait_for('editor after the save', check_editor(mode9, m))

    check_saved(path, m, 'the saved file')

    # Closing the window asks the quit question, as F10 does; "n" keeps editing.
    s.close_window()
    s.wait_for('quit question after closing the window', check_page_one(mode9, m, 10))
    s.type('n')
    s.key('Return')
    s.wait_for('editor after "n" to the close', check_editor(mode9, m))

    # F10: "n" goes back to the editor unchanged, "y" says good bye and ends.
    s.key('F10')
    s.wait_for('quit question', check_page_one(mode9, m, 10))
    s.type('n')
    s.key('Return')
    s.wait_for('editor after "n"', check_editor(mode9, m))
    s.key('F10')
    s.wait_for('quit question', check_page_one(mode9, m, 10))
    s.type('y')
    s.key('Return')
    s.wait_for('farewell', check_farewell(mode13))
    check_ended(s)
    return path, m


def run_continue(session, path, saved):
    """The sprite saved by the first run opened again: its cells come up as
    saved, a mouse stroke is undone with Ctrl+Z, the right button takes a
    colour, and the next save holds the file's cells and the space paint."""
    s = session
    s.start_editor(path)
    s.find_window()
    mode12, mode9 = s.view(12), s.view(9)
    s.wait_for('instruction screen before the opened sprite', check_instruction_screen(mode12))
    # The pointer comes to rest over the window while the instruction screen
    # shows, in that screen's pixels, and only a key is used up to the editor
    # screen: the arrow is drawn where the pointer really is, held to the grid.
    resting = (172, 73)
    s.pointer_to(mode9, *resting)
    s.key('space')  # leaves the instruction screen and paints nothing

    m = EditorModel(saved.width, saved.height)
    m.cells = dict(saved.cells)
    m.move_pointer(*resting)
    s.wait_for('the opened sprite, the arrow where the pointer rests', check_editor(mode9, m))
    s.pointer_to(mode9, 639, 349)
    m.move_pointer(639, 349)
    s.wait_for('the opened sprite', check_editor(mode9, m))

    # A stroke over three cells, taken back whole by one Ctrl+Z.
    before = dict(m.cells)
    drag(s, mode9, m, [(1, 5), (2, 5), (3, 6)])
    s.key('ctrl+z')
    m.cells = before
    m.squares = []
    s.wait_for('the stroke undone', check_editor(mode9, m))

    # The right button takes the colour of cell (6, 2) (3, painted at (5, 2)
    # before the mirror), the space bar paints with it at the cursor, which
    # the stroke left at (3, 6).
    s.pointer_to(mode9, *m.cell_centre((6, 2)))
    m.move_pointer(*m.cell_centre((6, 2)))
    s.tool('xdotool', 'click', '3')
    m.colour = m.cells[(6, 2)]
    s.wait_for('colour taken with the right button', check_editor(mode9, m))
    s.key('space')
    m.space()
    s.wait_for('space paint in the colour taken', check_editor(mode9, m))

    # The name's first letter made with a dead key, which the window
    # system's input method composes.
    again = os.path.join(s.workdir, '\u00e1gain.bin')

    def type_with_dead_key():
        s.type(s.workdir + '/')
        s.key('dead_acute', 'a')
        s.type('gain.bin')
    save_as(s, mode9, m, again, type_with_dead_key)
    s.key('x')
    s.wait_for('editor after the save', check_editor(mode9, m))
    check_saved(again, m, 'the file saved after the undo')

    # Quick clicks, as a touchpad's taps send them: each press and its release
    # back to back, and the next click right behind, in one xdotool command.
    taps = [(c, 7) for c in range(8)]
    burst = []
    for cell in taps:
        x, y = mode9.window_point(*m.cell_centre(cell))
        burst += ['mousemove', '--window', s.window, str(x), str(y), 'click', '1']
        m.move_pointer(*m.cell_centre(cell))
        m.mouse_paint(cell)
    s.tool('xdotool', *burst)
    s.wait_for('every quick click painted', check_editor(mode9, m))

    s.key('F10')
    s.wait_for('quit question', check_page_one(mode9, m, 10))
    s.type('y')
    s.key('Return')
    check_ended(s)


def main():
    if len(sys.argv) != 2:
        print('usage: window_test.py PATH/TO/morvantilux', file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    for tool in ('Xvfb', 'xdotool', 'xset', 'import'):
        if shutil.which(tool) is None:
            print('window test: %s is missing (scripts/setup.sh installs it)' % tool, file=sys.stderr)
            return 1
    workdir = tempfile.mkdtemp(prefix='morv-window-')
    session = Session(program, workdir)
    try:
        check_no_display(program)
        path, model = run(session)
        run_continue(session, path, model)
    except (Failure, subprocess.TimeoutExpired) as e:
        if session.last_shot is not None:
            with open(os.path.join(workdir, 'last-shot.ppm'), 'wb') as f:
                f.write(session.last_shot.data)
        print('FAILED: %s\n(screenshots and output kept in %s)' % (e, workdir), file=sys.stderr)
        return 1
    finally:
        session.stop_all()
    shutil.rmtree(workdir, ignore_errors=True)
    print('window test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
