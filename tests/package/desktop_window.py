#!/usr/bin/env python3
"""The editor's window as a desktop sees it: its class is the desktop entry's
StartupWMClass (so docks and switchers put it under the entry's name and
icon) and its own icon is the project's icon, pixel for pixel the 64 by 64
hicolor PNG.

    desktop_window.py PATH/TO/morvantilux ENTRY.desktop ICON-64.png

The window is opened under an X server of its own, as the window test opens
it; its properties are read through libX11.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'window'))
from window_test import Failure, Session  # noqa: E402

XA_ANY = 0


def window_property(display_name, window, name):
    """(format, items) of a window property: bytes for format 8, ints for 32."""
    x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise Failure('cannot open the display %s' % display_name)
    try:
        kind, fmt, count, after, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), \
            ctypes.c_void_p()
        atom = x11.XInternAtom(display, name.encode(), 0)
        if x11.XGetWindowProperty(display, window, atom, 0, 1 << 24, 0, XA_ANY, ctypes.byref(kind),
                                  ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                  ctypes.byref(data)) != 0 or not data.value:
            raise Failure('the window has no %s' % name)
        try:
            if fmt.value == 8:
                return 8, ctypes.string_at(data.value, count.value)
            # Format 32 comes as C longs.
            return 32, list((ctypes.c_ulong * count.value).from_address(data.value))
        finally:
            x11.XFree(data)
    finally:
        x11.XCloseDisplay(display)


def desktop_entry_key(path, key):
    with open(path) as f:
        for line in f:
            if line.startswith(key + '='):
                return line.strip().split('=', 1)[1]
    raise Failure('%s has no %s' % (path, key))


def png_argb(path):
    """The PNG's pixels as ARGB words, read by ImageMagick."""
    size = subprocess.run(['identify', '-format', '%w %h', path], capture_output=True, text=True, check=True)
    width, height = map(int, size.stdout.split())
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgba:-'], capture_output=True, check=True).stdout
    return width, height, [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2] for i in range(0, len(raw), 4)]


def check(session, entry, icon_png):
    s = session
    s.start_x_server()
    s.start_editor()
    s.find_window()
    window = int(s.window)

    fmt, wm_class = window_property(s.display, window, 'WM_CLASS')
    names = wm_class.rstrip(b'\0').split(b'\0')
    wanted = desktop_entry_key(entry, 'StartupWMClass')
    if fmt != 8 or len(names) != 2 or names[1].decode() != wanted:
        raise Failure('the window\'s class is %r, the desktop entry says StartupWMClass=%s' % (names, wanted))
    print('WM_CLASS %s, as StartupWMClass says' % names)

    fmt, words = window_property(s.display, window, '_NET_WM_ICON')
    width, height, pixels = png_argb(icon_png)
    if fmt != 32 or words[:2] != [width, height]:
        raise Failure('the window\'s icon is %s, not the %d by %d of %s' % (words[:2], width, height, icon_png))
    shown = [w & 0xFFFFFFFF for w in words[2:2 + width * height]]
    if shown != pixels:
        first = next(i for i, (a, b) in enumerate(zip(shown, pixels)) if a != b) if len(shown) == len(pixels) else 0
        raise Failure('the window\'s icon differs from %s at pixel (%d, %d): %08x, not %08x' % (
            icon_png, first % width, first // width, shown[first] if shown else 0, pixels[first]))
    print('_NET_WM_ICON: %d by %d, the pixels of %s' % (width, height, os.path.basename(icon_png)))


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    program, entry, icon_png = (os.path.abspath(a) for a in sys.argv[1:])
    for tool in ('Xvfb', 'xdotool', 'xset', 'identify', 'convert'):
        if shutil.which(tool) is None:
            print('desktop window test: %s is missing (scripts/setup.sh installs it)' % tool, file=sys.stderr)
            return 1
    workdir = tempfile.mkdtemp(prefix='morv-desktop-window-')
    session = Session(program, workdir)
    try:
        check(session, entry, icon_png)
    except (Failure, subprocess.SubprocessError) as e:
        print('FAILED: %s\n(output kept in %s)' % (e, workdir), file=sys.stderr)
        return 1
    finally:
        # Its ending is the window test's; here it only has to go.
        if session.editor is not None and session.editor.poll() is None:
            session.editor.kill()
            session.editor.wait(timeout=10)
        session.stop_all()
    shutil.rmtree(workdir, ignore_errors=True)
    print('desktop window test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
