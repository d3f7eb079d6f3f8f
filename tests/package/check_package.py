#!/usr/bin/env python3
"""Checks of what is installed and packaged, each run by ctest as one test.

  check_package.py icon DRAW_ICON PICTURE.txt SPRITE     the committed icon is what the editor paints
  check_package.py metainfo METAINFO                     both AppStream validators pass without warnings
  check_package.py deb SOURCE_DIR OUT_DIR                dpkg-buildpackage -us -uc -b in a clean copy of the tree
  check_package.py lintian OUT_DIR                       lintian --pedantic: no error, warning or pedantic tag
  check_package.py hardened OUT_DIR                      hardening-check passes on the package's programs
  check_package.py contents OUT_DIR BUILD_DIR            the package installs what cmake --install installs
  check_package.py unpacked OUT_DIR VERSION DATE APP_ID SIZES
                                                         the package unpacked: programs, manual pages, icons
  check_package.py mime OUT_DIR SAVED WIDE OLD           a staged install tells sprite files by name and content
  check_package.py thumbnailer OUT_DIR PICTURE.txt SPRITE WIDE_SPRITE
                                                         the thumbnailer's command line as a file manager runs it
  check_package.py install BUILD_DIR VERSION SOURCE_DIR  cmake --install: programs on the PATH, hardened

Each prints what it found and exits 1 on the first check that fails.
"""
import glob
import gzip
import lzma
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile

SPRITE_TYPE = "image/x-morvantilux-sprite"


class Failed(Exception):
    pass


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kwargs)


def expect(condition, message):
    if not condition:
        raise Failed(message)


# ---- the default palette, as the editor and the tool draw it --------------------

def widen(level):
    return (level * 255 + 31) // 63


def default_colour(attribute):
    """Blue, green and red at level 42 for bits 0 to 2, bit 3 adds 21; 6 is brown."""
    blue, green, red = (42 if attribute & bit else 0 for bit in (1, 2, 4))
    if attribute == 6:
        green = 21
    bright = 21 if attribute & 8 else 0
    return widen(red + bright), widen(green + bright), widen(blue + bright)


def picture_cells(picture):
    """The icon's text: one row of hex digits a line, '#' lines are comments."""
    with open(picture) as f:
        rows = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    return [[int(c, 16) for c in row] for row in rows]


def png_rgba(path):
    """Width, height and the RGBA bytes of a PNG, read by ImageMagick."""
    size = run(["identify", "-format", "%w %h", path])
    expect(size.returncode == 0, f"ImageMagick cannot read {path}: {size.stderr}")
    width, height = map(int, size.stdout.split())
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True)
    expect(pixels.returncode == 0 and len(pixels.stdout) == width * height * 4,
           f"ImageMagick cannot give the pixels of {path}")
    return width, height, pixels.stdout


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    expect(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


# ---- the package -----------------------------------------------------------------

def check_icon(draw_icon, picture, sprite):
    with tempfile.TemporaryDirectory() as work:
        painted = os.path.join(work, "painted.spr")
        result = run([draw_icon, picture, painted])
        expect(result.returncode == 0, f"morv_draw_icon failed: {result.stderr}")
        with open(painted, "rb") as a, open(sprite, "rb") as b:
            expect(a.read() == b.read(),
                   f"{sprite} is not what the editor paints from {picture}; repaint it with morv_draw_icon")
    print(f"{sprite} is what the editor paints from {picture}")


def check_metainfo(metainfo):
    # Infos are allowed (Debian 12's appstreamcli does not know <developer>
    # yet); errors, warnings and pedantic remarks are not.
    result = run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo])
    print(result.stdout, end="")
    remarks = [line for line in result.stdout.splitlines() if re.match(r"[EWP]: ", line)]
    expect(result.returncode == 0 and not remarks, f"appstreamcli validate --pedantic: {remarks or result.stderr}")
    result = run(["appstream-util", "validate-relax", "--nonet", metainfo])
    print(result.stdout, end="")
    expect(result.returncode == 0 and result.stdout.strip().endswith("OK"),
           f"appstream-util validate-relax: {result.stdout}{result.stderr}")


def source_files(source_dir):
    """The files of the tree as a clean clone has them: tracked and new ones,
    nothing that git ignores (the build folders)."""
    listed = run(["git", "-C", source_dir, "ls-files", "-z", "--cached", "--others", "--exclude-standard"])
    if listed.returncode == 0:
        return [name for name in listed.stdout.split("\0") if name and os.path.lexists(os.path.join(source_dir, name))]
    files = []
    for top, dirs, names in os.walk(source_dir):
        dirs[:] = [d for d in dirs if not (top == source_dir and d in ("build", ".git"))]
        files += [os.path.relpath(os.path.join(top, n), source_dir) for n in names]
    return files


def check_deb(source_dir, out_dir):
    shutil.rmtree(out_dir, ignore_errors=True)
    tree = os.path.join(out_dir, "morvantilux")
    for name in source_files(source_dir):
        target = os.path.join(tree, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(source_dir, name), target, follow_symlinks=False)
    env = {**os.environ, "DEB_BUILD_OPTIONS": f"parallel={os.cpu_count() or 1}"}
    result = run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree, env=env)
    with open(os.path.join(out_dir, "build.log"), "w") as log:
        log.write(result.stdout + result.stderr)
    expect(result.returncode == 0,
           f"dpkg-buildpackage failed (status {result.returncode}):\n{(result.stdout + result.stderr)[-6000:]}")
    warnings = [line for line in (result.stdout + result.stderr).splitlines() if re.search(r": warning: ", line)]
    expect(not warnings, "the package build warns:\n" + "\n".join(warnings))
    deb = the_deb(out_dir)
    depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout.strip()
    print(f"{os.path.basename(deb)}: Depends: {depends}")
    for library in ("libsdl2-2.0-0", "libpng16-16", "libc6", "libstdc++6"):
        expect(library in depends, f"the package does not depend on {library}")


def the_deb(out_dir):
    debs = glob.glob(os.path.join(out_dir, "morvantilux_*.deb"))
    expect(len(debs) == 1, f"expected one morvantilux .deb in {out_dir}, found {debs}")
    return debs[0]


def check_lintian(out_dir):
    changes = glob.glob(os.path.join(out_dir, "morvantilux_*.changes"))
    expect(len(changes) == 1, f"expected one .changes in {out_dir}, found {changes}")
    result = run(["lintian", "--pedantic", "--display-info", changes[0]])
    print(result.stdout, end="")
    tags = [line for line in result.stdout.splitlines() if re.match(r"[EWP]: ", line)]
    expect(not tags, f"lintian reports {len(tags)} errors, warnings or pedantic tags")
    expect(result.returncode == 0, f"lintian failed with status {result.returncode}: {result.stderr}")
    infos = [line for line in result.stdout.splitlines() if line.startswith("I: ")]
    print(f"lintian --pedantic: no error, warning or pedantic tag; {len(infos)} information tags")


def check_hardening(programs):
    # Control-flow protection (-fcf-protection) is not among the hardening
    # flags of Debian 12's dpkg-buildflags, so it is not asked for.
    result = run(["hardening-check", "--nocfprotection", *programs])
    print(result.stdout, end="")
    expect(result.returncode == 0, f"hardening-check fails:\n{result.stdout}{result.stderr}")


def unpacked(out_dir, root):
    result = run(["dpkg-deb", "-x", the_deb(out_dir), root])
    expect(result.returncode == 0, f"dpkg-deb -x failed: {result.stderr}")
    return os.path.join(root, "usr")


def check_package_hardening(out_dir):
    with tempfile.TemporaryDirectory() as root:
        usr = unpacked(out_dir, root)
        check_hardening([os.path.join(usr, "bin", p) for p in ("morvantilux", "morvantilux-sprite")])


def tree_files(root):
    found = {}
    for top, _, names in os.walk(root):
        for name in names:
            path = os.path.join(top, name)
            found[os.path.relpath(path, root)] = path
    return found


def check_contents(out_dir, build_dir):
    """Every file cmake --install puts under /usr is in the package, with the
    same bytes (the programs aside, which are built apart and stripped);
    Debian adds its changelog and lintian overrides, compresses the README
    and has the licence in its copyright file."""
    with tempfile.TemporaryDirectory() as root:
        staged = os.path.join(root, "cmake")
        result = run(["cmake", "--install", build_dir, "--prefix", "/usr"], env={**os.environ, "DESTDIR": staged})
        expect(result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}")
        usr = unpacked(out_dir, os.path.join(root, "deb"))
        installed = tree_files(os.path.join(staged, "usr"))
        packaged = tree_files(usr)
        doc = "share/doc/morvantilux/"
        expected = {}
        for name in installed:
            if name == doc + "LICENSE":
                continue
            expected[name + ".gz" if name == doc + "README.md" else name] = name
        added = {doc + "changelog.Debian.gz", doc + "copyright", "share/lintian/overrides/morvantilux"}
        expect(set(packaged) == set(expected) | added,
               f"the package and cmake --install differ: only in the package "
               f"{sorted(set(packaged) - set(expected) - added)}, only installed {sorted(set(expected) - set(packaged))}")
        for name, source in expected.items():
            if name.startswith("bin/"):
                continue
            with open(packaged[name], "rb") as f:
                in_package = f.read()
            with open(installed[source], "rb") as f:
                by_cmake = f.read()
            if name.endswith("README.md.gz"):
                in_package = gzip.decompress(in_package)
            expect(in_package == by_cmake, f"usr/{name} in the package is not what cmake --install installs")
        with open(packaged[doc + "copyright"]) as f:
            copyright_file = f.read()
        expect(copyright_file.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
               and "License: MIT" in copyright_file, "the package's copyright file is not the DEP-5 one naming MIT")
        changelog = gzip.decompress(open(packaged[doc + "changelog.Debian.gz"], "rb").read()).decode()
        expect(changelog.startswith("morvantilux ("), "changelog.Debian.gz is not the package's changelog")
    print(f"the package holds the {len(expected)} files cmake --install installs, and {', '.join(sorted(added))}")


def check_manual_pages(man_dir, pages, version=None, date=None):
    for page in pages:
        found = run(["man", "-M", man_dir, "-w", page])
        expect(found.returncode == 0 and found.stdout.strip().startswith(man_dir),
               f"man does not find {page} under {man_dir}: {found.stderr}")
        shown = run(["man", "--warnings", "-l", found.stdout.strip()], env={**os.environ, "MANWIDTH": "80"})
        expect(shown.returncode == 0, f"man cannot show {page}: {shown.stderr}")
        expect(shown.stderr == "", f"man warns about {page}:\n{shown.stderr}")
        text = re.sub(".\b", "", shown.stdout)  # without the overstrike of bold and underline
        for section in ("SYNOPSIS", "EXIT STATUS", "COPYRIGHT", "MIT licence", "--version"):
            expect(section in text, f"the manual page of {page} has no {section}")
        if version:
            footer = text.rstrip().splitlines()[-1].split()
            expect(footer[:3] == ["morvantilux", version, date],
                   f"the manual page of {page} ends with {footer}, not the version {version} and the date {date}")
        print(f"man finds and shows {found.stdout.strip()}")


def check_sprite_version(program, version):
    result = run([program, "--version"])
    expect(result.returncode == 0 and result.stdout == f"morvantilux-sprite {version}\n",
           f"{program} --version said {result.stdout!r} {result.stderr!r} (status {result.returncode})")
    print(f"{program} --version: {result.stdout.strip()}")


def check_unpacked(out_dir, version, date, app_id, sizes):
    package_version = run(["dpkg-deb", "-f", the_deb(out_dir), "Version"]).stdout.strip()
    expect(package_version.rsplit("-", 1)[0] == version,
           f"debian/changelog makes version {package_version}, not one of the upstream version {version}")
    with tempfile.TemporaryDirectory() as root:
        usr = unpacked(out_dir, root)
        check_sprite_version(os.path.join(usr, "bin", "morvantilux-sprite"), version)
        expect(os.access(os.path.join(usr, "bin", "morvantilux"), os.X_OK), "usr/bin/morvantilux is missing")
        check_manual_pages(os.path.join(usr, "share", "man"), ["morvantilux", "morvantilux-sprite"], version, date)
        for size in sizes:
            icon = os.path.join(usr, "share", "icons", "hicolor", f"{size}x{size}", "apps", f"{app_id}.png")
            expect(os.path.exists(icon), f"no {size} by {size} icon at {icon}")
            expect(png_size(icon) == (size, size), f"{icon} is {png_size(icon)}, not {size} by {size}")
        print(f"icons of {', '.join(map(str, sizes))} pixels")


# ---- the desktop -------------------------------------------------------------------

def mime_databases(root, usr):
    """A MIME database of the freedesktop.org types alone and the staged
    package's own, as a desktop's XDG_DATA_DIRS has them, so that nothing
    installed on this machine takes part."""
    base = os.path.join(root, "base")
    os.makedirs(os.path.join(base, "mime", "packages"))
    shutil.copy("/usr/share/mime/packages/freedesktop.org.xml", os.path.join(base, "mime", "packages"))
    home = os.path.join(root, "home")
    os.makedirs(home)
    env = {**os.environ, "HOME": home, "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
           "XDG_DATA_DIRS": os.path.join(usr, "share") + os.pathsep + base}
    for share in (os.path.join(usr, "share"), base):
        result = run(["update-mime-database", "-V", os.path.join(share, "mime")], env=env)
        expect(result.returncode == 0 and "warning" not in result.stderr.lower(),
               f"update-mime-database {share}/mime: {result.stdout}{result.stderr}")
    return env


# What xdg-mime asks in a GNOME session (GIO) and in others (File::MimeInfo).
MIME_LOOKUPS = {"GIO": "GNOME", "File::MimeInfo": ""}


def check_mime(out_dir, saved, wide, old):
    """Sprite files (the editor's saves, the largest, an older editor's)
    under several names, and two files that are not sprites."""
    with tempfile.TemporaryDirectory() as root:
        usr = unpacked(out_dir, os.path.join(root, "stage"))
        env = mime_databases(root, usr)
        files = os.path.join(root, "files")
        os.makedirs(files)
        # name -> (what the file holds, the type a desktop must tell)
        cases = {
            "hero.spr": (saved, SPRITE_TYPE),        # by its name pattern
            "hero": (saved, SPRITE_TYPE),            # the same without one: by the magic
            "wide.bin": (wide, SPRITE_TYPE),         # the largest sprite, named as the README does
            "old": (old, SPRITE_TYPE),               # with the segment of an older editor's array
            "packed": (None, "application/x-xz"),    # also starts with 0xFD: not taken for a sprite
            "icon.png": (glob.glob(os.path.join(usr, "share/icons/hicolor/16x16/apps/*.png"))[0], "image/png"),
        }
        for name, (source, _) in cases.items():
            if source:
                shutil.copy(source, os.path.join(files, name))
        with open(os.path.join(files, "packed"), "wb") as f:
            f.write(lzma.compress(b"not a sprite\n"))
        bare = {**env, "XDG_DATA_DIRS": env["XDG_DATA_DIRS"].split(os.pathsep)[1]}
        for lookup, desktop in MIME_LOOKUPS.items():
            for name, (_, wanted) in cases.items():
                told = run(["xdg-mime", "query", "filetype", os.path.join(files, name)],
                           env={**env, "XDG_CURRENT_DESKTOP": desktop})
                expect(told.returncode == 0 and told.stdout.strip() == wanted,
                       f"{lookup}: {name} is {told.stdout.strip()!r}, not {wanted} {told.stderr}")
                print(f"{lookup}: {name} is {wanted}")
            # Without the package's database the saved sprite is not known,
            # so the answers above come from it.
            told = run(["xdg-mime", "query", "filetype", os.path.join(files, "hero")],
                       env={**bare, "XDG_CURRENT_DESKTOP": desktop})
            expect(told.returncode == 0 and told.stdout.strip() not in ("", SPRITE_TYPE),
                   f"{lookup} without the package's database: hero is {told.stdout.strip()!r}")


def thumbnail_command(entry, source, out, size):
    """The thumbnailer's Exec line with its fields filled in as GNOME's
    thumbnail factory fills them, split as GLib splits it."""
    fields = {"%i": source, "%o": out, "%s": str(size), "%u": "file://" + source, "%%": "%"}
    return [re.sub("%[iosu%]", lambda m: fields[m.group(0)], word) for word in shlex.split(entry["Exec"])]


def read_thumbnailer(path):
    with open(path) as f:
        lines = [line.strip() for line in f if line.strip()]
    expect(lines[0] == "[Thumbnailer Entry]", f"{path} does not start with [Thumbnailer Entry]")
    return dict(line.split("=", 1) for line in lines[1:])


def check_thumbnailer(out_dir, picture, sprite, wide_sprite):
    cells = picture_cells(picture)
    # (sprite, the size asked, the picture's width and height, the icon's cells to compare)
    cases = [(sprite, 128, (128, 128), cells), (sprite, 256, (256, 256), cells), (sprite, 100, (96, 96), cells),
             (wide_sprite, 128, (90, 49), None), (wide_sprite, 256, (180, 98), None)]
    with tempfile.TemporaryDirectory() as root:
        usr = unpacked(out_dir, os.path.join(root, "stage"))
        entries = glob.glob(os.path.join(usr, "share", "thumbnailers", "*.thumbnailer"))
        expect(len(entries) == 1, f"expected one thumbnailer entry, found {entries}")
        entry = read_thumbnailer(entries[0])
        expect(SPRITE_TYPE in entry.get("MimeType", "").split(";"), f"the thumbnailer is not for {SPRITE_TYPE}")
        env = {**os.environ, "PATH": os.path.join(usr, "bin") + os.pathsep + os.environ["PATH"]}
        expect(shutil.which(entry.get("TryExec", ""), path=env["PATH"]) == os.path.join(usr, "bin", entry["TryExec"]),
               f"TryExec={entry.get('TryExec')} is not the package's program")
        for number, (source, size, (width, height), expected_cells) in enumerate(cases):
            # The file manager's output: a fresh name in a folder of its own.
            out = os.path.join(root, f"thumb-{number}", "gnome-desktop-file-to-thumbnail.png")
            os.makedirs(os.path.dirname(out))
            command = thumbnail_command(entry, source, out, size)
            done = run(command, env=env)
            expect(done.returncode == 0, f"{' '.join(command)} failed: {done.stderr}")
            got_width, got_height, pixels = png_rgba(out)
            expect((got_width, got_height) == (width, height),
                   f"size {size}: the thumbnail of {os.path.basename(source)} is {got_width} by {got_height}, "
                   f"not {width} by {height}")
            if expected_cells:
                scale = width // len(expected_cells[0])
                for y in range(height):
                    for x in range(width):
                        at = (y * width + x) * 4
                        want = default_colour(expected_cells[y // scale][x // scale]) + (255,)
                        expect(tuple(pixels[at:at + 4]) == want,
                               f"size {size}: pixel ({x}, {y}) is {tuple(pixels[at:at + 4])}, not {want}")
            print(f"{' '.join(command)}: {width} by {height}")


def check_install(build_dir, version, source_dir):
    with tempfile.TemporaryDirectory() as prefix:
        result = run(["cmake", "--install", build_dir, "--prefix", prefix])
        expect(result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}")
        path = os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", "")
        for program in ("morvantilux", "morvantilux-sprite"):
            found = shutil.which(program, path=path)
            expect(found == os.path.join(prefix, "bin", program), f"{program} is not on the PATH: {found}")
        check_sprite_version(shutil.which("morvantilux-sprite", path=path), version)
        check_manual_pages(os.path.join(prefix, "share", "man"), ["morvantilux", "morvantilux-sprite"])
        check_hardening([os.path.join(prefix, "bin", p) for p in ("morvantilux", "morvantilux-sprite")])
    # ./run.sh's build takes the same hardening flags as this one.
    flags = {}
    for preset in ("run", "test"):
        shown = run(["cmake", "--preset", preset, "-N"], cwd=source_dir)
        expect(shown.returncode == 0, f"cmake --preset {preset} -N failed: {shown.stderr}")
        flags[preset] = {line.split("=", 1)[0].strip(): line.split("=", 1)[1] for line in shown.stdout.splitlines()
                         if re.match(r"\s+CMAKE_(C|CXX|EXE_LINKER)_FLAGS=", line)}
    expect(len(flags["run"]) == 3 and flags["run"] == flags["test"],
           f"the run preset's flags {flags['run']} are not the test preset's {flags['test']}")
    print(f"the run preset builds with {flags['run']}")


def main(argv):
    checks = {
        "icon": (check_icon, 3),
        "metainfo": (check_metainfo, 1),
        "deb": (check_deb, 2),
        "lintian": (check_lintian, 1),
        "hardened": (check_package_hardening, 1),
        "contents": (check_contents, 2),
        "unpacked": (lambda out, version, date, app_id, sizes:
                     check_unpacked(out, version, date, app_id, [int(s) for s in sizes.split(",")]), 5),
        "mime": (check_mime, 4),
        "thumbnailer": (check_thumbnailer, 4),
        "install": (check_install, 3),
    }
    if len(argv) < 2 or argv[1] not in checks or len(argv) - 2 != checks[argv[1]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        checks[argv[1]][0](*argv[2:])
    except Failed as failure:
        print(f"FAILED: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
