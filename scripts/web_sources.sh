#!/bin/sh
# Fetches the Debian sources of zlib and libpng into build/debian-src, for
# the web page's build: the companion tool's PNG writer is compiled into the
# page, and nothing is fetched while building. Does nothing when they are
# there; `cmake --preset web` runs it when they are not. Needs a deb-src
# entry in the apt sources, which `scripts/setup.sh web` adds (as root) or
# prints the line to add.
set -eu
cd "$(dirname "$0")/.."
dest=build/debian-src
if ls -d "$dest"/zlib-*/ "$dest"/libpng1.6-*/ >/dev/null 2>&1; then
    exit 0
fi

if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "No deb-src entry in the apt sources: scripts/setup.sh web adds one (or prints the line to run as root)" >&2
    exit 1
fi

mkdir -p "$dest"
echo "web_sources: fetching the Debian sources of zlib and libpng into $dest"
# apt-get source unpacks with dpkg-source and applies Debian's patches.
(cd "$dest" && apt-get source -qq zlib libpng1.6 >/dev/null 2>&1) || {
    echo "apt-get source zlib libpng1.6 failed (is dpkg-dev installed, and apt-get update run since the deb-src entry came?)" >&2
    exit 1
}
