#!/usr/bin/env python3
"""Checks of what is installed and packaged, each run by ctest as one test.

  check_package.py icon DRAW_ICON PICTURE.txt SPRITE        the committed icon is what the editor paints
  check_package.py deb BUILD_DIR OUT_DIR                    cpack -G DEB makes exactly one package
  check_package.py lintian OUT_DIR                          lintian reports no errors
  check_package.py unpacked OUT_DIR VERSION APP_ID SIZES    the package unpacked into a temporary root
  check_package.py install BUILD_DIR VERSION                cmake --install puts both programs on the PATH

Each prints what it found and exits 1 on the first check that fails.
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile


class Failed(Exception):
    pass


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    return result


def expect(condition, message):
    if not condition:
        raise Failed(message)


def check_icon(draw_icon, picture, sprite):
    with tempfile.TemporaryDirectory() as work:
        painted = os.path.join(work, "painted.spr")
        result = run([draw_icon, picture, painted])
        expect(result.returncode == 0, f"morv_draw_icon failed: {result.stderr}")
        with open(painted, "rb") as a, open(sprite, "rb") as b:
            expect(a.read() == b.read(),
                   f"{sprite} is not what the editor paints from {picture}; repaint it with morv_draw_icon")
    print(f"{sprite} is what the editor paints from {picture}")


def the_deb(out_dir):
    debs = glob.glob(os.path.join(out_dir, "*.deb"))
    expect(len(debs) == 1, f"expected one .deb in {out_dir}, found {debs}")
    return debs[0]


def check_deb(build_dir, out_dir):
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    result = run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out_dir])
    expect(result.returncode == 0, f"cpack failed:\n{result.stdout}{result.stderr}")
    deb = the_deb(out_dir)
    depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout.strip()
    print(f"{os.path.basename(deb)}: Depends: {depends}")
    for library in ("libsdl2-2.0-0", "libpng16-16", "libc6", "libstdc++6"):
        expect(library in depends, f"the package does not depend on {library}")


def check_lintian(out_dir):
    deb = the_deb(out_dir)
    result = run(["lintian", "--fail-on", "error", deb])
    print(result.stdout, end="")
    errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
    expect(not errors, f"lintian reports {len(errors)} errors")
    expect(result.returncode == 0, f"lintian failed with status {result.returncode}: {result.stderr}")
    print(f"lintian: no errors ({len(result.stdout.splitlines())} other tags)")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    expect(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def check_manual_pages(man_dir, pages):
    for page in pages:
        found = run(["man", "-M", man_dir, "-w", page])
        expect(found.returncode == 0 and found.stdout.strip().startswith(man_dir),
               f"man does not find {page} under {man_dir}: {found.stderr}")
        shown = run(["man", "--warnings", "-l", found.stdout.strip()], env={**os.environ, "MANWIDTH": "80"})
        expect(shown.returncode == 0, f"man cannot show {page}: {shown.stderr}")
        expect(shown.stderr == "", f"man warns about {page}:\n{shown.stderr}")
        text = re.sub(".\b", "", shown.stdout)  # without the overstrike of bold and underline
        for section in ("SYNOPSIS", "EXIT STATUS", "--version"):
            expect(section in text, f"the manual page of {page} has no {section}")
        print(f"man finds and shows {found.stdout.strip()}")


def check_sprite_version(program, version):
    result = run([program, "--version"])
    expect(result.returncode == 0 and result.stdout == f"morvantilux-sprite {version}\n",
           f"{program} --version said {result.stdout!r} {result.stderr!r} (status {result.returncode})")
    print(f"{program} --version: {result.stdout.strip()}")


def check_unpacked(out_dir, version, app_id, sizes):
    deb = the_deb(out_dir)
    with tempfile.TemporaryDirectory() as root:
        result = run(["dpkg-deb", "-x", deb, root])
        expect(result.returncode == 0, f"dpkg-deb -x failed: {result.stderr}")
        usr = os.path.join(root, "usr")
        check_sprite_version(os.path.join(usr, "bin", "morvantilux-sprite"), version)
        expect(os.access(os.path.join(usr, "bin", "morvantilux"), os.X_OK), "usr/bin/morvantilux is missing")
        check_manual_pages(os.path.join(usr, "share", "man"), ["morvantilux", "morvantilux-sprite"])
        for size in sizes:
            icon = os.path.join(usr, "share", "icons", "hicolor", f"{size}x{size}", "apps", f"{app_id}.png")
            expect(os.path.exists(icon), f"no {size} by {size} icon at {icon}")
            expect(png_size(icon) == (size, size), f"{icon} is {png_size(icon)}, not {size} by {size}")
        print(f"icons of {', '.join(map(str, sizes))} pixels")
        for path in (f"share/applications/{app_id}.desktop", f"share/metainfo/{app_id}.metainfo.xml",
                     "share/doc/morvantilux/copyright"):
            expect(os.path.exists(os.path.join(usr, path)), f"usr/{path} is missing")


def check_install(build_dir, version):
    with tempfile.TemporaryDirectory() as prefix:
        result = run(["cmake", "--install", build_dir, "--prefix", prefix])
        expect(result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}")
        path = os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", "")
        for program in ("morvantilux", "morvantilux-sprite"):
            found = shutil.which(program, path=path)
            expect(found == os.path.join(prefix, "bin", program), f"{program} is not on the PATH: {found}")
        check_sprite_version(shutil.which("morvantilux-sprite", path=path), version)
        check_manual_pages(os.path.join(prefix, "share", "man"), ["morvantilux", "morvantilux-sprite"])


def main(argv):
    checks = {
        "icon": (check_icon, 3),
        "deb": (check_deb, 2),
        "lintian": (check_lintian, 1),
        "unpacked": (lambda out, version, app_id, sizes: check_unpacked(out, version, app_id,
                                                                         [int(s) for s in sizes.split(",")]), 4),
        "install": (check_install, 2),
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
