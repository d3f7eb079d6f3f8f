#!/bin/sh
# Installs the Debian packages a command needs:
#   scripts/setup.sh run    the build and the two programs (./run.sh)
#   scripts/setup.sh web    the web page's build (./run.sh --web)
#   scripts/setup.sh test   all of that, the tests and the package checks (./test.sh)
# The web page's build also needs a deb-src entry in the apt sources (it
# compiles zlib and libpng from Debian's sources, scripts/web_sources.sh).
# As root it adds what is missing, with dpkg's output kept in a log that is
# shown only when the install fails; otherwise it prints the line to run.
set -eu

# One list per need; a new dependency goes on the list of the command that
# needs it.
# The build's own (debian/control's Build-Depends, and the compiler and Ninja).
build_packages="build-essential cmake ninja-build pkgconf console-setup-linux libsdl2-dev libpng-dev"
test_packages="googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev python3 \
xvfb xdotool x11-xserver-utils imagemagick libx11-dev libxtst-dev bash-completion"
# The package's checks: dpkg-buildpackage and debhelper, lintian and
# hardening-check (devscripts), the metainfo's two validators, the MIME
# database and xdg-mime with both of its lookups (GIO, File::MimeInfo).
package_check_packages="desktop-file-utils appstream appstream-util dpkg-dev debhelper lintian devscripts man-db \
shared-mime-info xdg-utils libglib2.0-bin libfile-mimeinfo-perl"
# The web page: Debian's Emscripten, and dpkg-source for the zlib and libpng
# sources it compiles in; its test drives Debian's chromium from node.
web_packages="emscripten dpkg-dev python3"
web_test_packages="chromium"
# A node from elsewhere brings its own npm, which Debian's npm conflicts with.
command -v node >/dev/null 2>&1 || web_test_packages="$web_test_packages nodejs"
command -v npm >/dev/null 2>&1 || web_test_packages="$web_test_packages npm"

# An ordinary user's chromium sandboxes itself with user namespaces; where
# the kernel does not let it, it needs Debian's setuid sandbox helper.
if [ "$(id -u)" -ne 0 ] && ! unshare --user true 2>/dev/null; then
    web_test_packages="$web_test_packages chromium-sandbox"
fi

needs_sources=no
case "${1:-test}" in
    run) packages="$build_packages" ;;
    web)
        packages="$build_packages $web_packages"
        needs_sources=yes
        ;;
    test)
        packages="$build_packages $test_packages $package_check_packages $web_packages $web_test_packages"
        needs_sources=yes
        ;;
    *)
        echo "usage: scripts/setup.sh [run | web | test]" >&2
        exit 2
        ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# The deb-src entry for the release the machine runs, when it has none.
sources_file=/etc/apt/sources.list.d/morvantilux-deb-src.sources
add_sources=""
if [ "$needs_sources" = yes ] &&
    ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    . /etc/os-release
    entry="Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: $VERSION_CODENAME\nComponents: main"
    entry="$entry\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n"
    add_sources="printf \"$entry\" > $sources_file && "
fi

if [ -z "$missing" ] && [ -z "$add_sources" ]; then
    exit 0
fi

install="apt-get install -y --no-install-recommends$missing"
if [ -z "$missing" ]; then
    install="true"
fi
if [ "$(id -u)" -ne 0 ]; then
    [ -z "$missing" ] || echo "These Debian packages are missing:$missing" >&2
    [ -z "$add_sources" ] || echo "The apt sources have no deb-src entry (the web page compiles zlib and libpng from Debian's sources)." >&2
    echo "Set them up as root (su asks for root's password), then run this again:" >&2
    # (printf: the shell's echo would turn the entry's \n into new lines)
    printf '  %s\n' "su - -c '${add_sources}apt-get update && DEBIAN_FRONTEND=noninteractive $install'" >&2
    if command -v sudo >/dev/null 2>&1; then
        echo "or, where you may use sudo:" >&2
        printf '  %s\n' "sudo sh -c '${add_sources}apt-get update && DEBIAN_FRONTEND=noninteractive $install'" >&2
    fi
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
log=${TMPDIR:-/tmp}/morvantilux-setup.log
failed() {
    cat "$log" >&2
    echo "setup: $1 failed; the output above is kept in $log" >&2
    exit 1
}

if [ -n "$add_sources" ]; then
    echo "setup: adding a deb-src entry for Debian's sources ($sources_file)"
    sh -c "${add_sources}true" || failed "adding $sources_file"
fi
echo "setup: reading the package lists"
apt-get update >"$log" 2>&1 || failed "apt-get update"
if [ -z "$missing" ]; then
    echo "setup: done"
    rm -f "$log"
    exit 0
fi
# The download the install needs: one line a package, its size third.
# shellcheck disable=SC2086
apt-get install --print-uris -qq --no-install-recommends $missing >"$log.uris" 2>>"$log" || failed "apt-get install"
count=$(grep -c "^'" "$log.uris" || true)
megabytes=$(awk "/^'/ { sum += \$3 } END { printf \"%.0f\", sum / 1e6 }" "$log.uris")
rm -f "$log.uris"
echo "setup: installing$missing"
echo "setup: $count packages with what they need, $megabytes MB to download; this takes a while"
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing >>"$log" 2>&1 || failed "apt-get install"
echo "setup: done"
rm -f "$log"
