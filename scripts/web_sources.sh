#!/bin/sh
# Fetches the Debian sources of zlib and libpng into build/debian-src, for
# the web page's build: the companion tool's PNG writer is compiled into the
# page, and nothing is fetched while building. Needs deb-src entries; as root
# it adds them for the release the machine runs when there are none.
set -eu
cd "$(dirname "$0")/.."
dest=build/debian-src
if ls -d "$dest"/zlib-*/ "$dest"/libpng1.6-*/ >/dev/null 2>&1; then
    exit 0
fi

if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "No deb-src entries in the apt sources: add one for Debian's main component, then run $0 again" >&2
        exit 1
    fi
    . /etc/os-release
    cat > /etc/apt/sources.list.d/morvantilux-deb-src.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -qq
fi

mkdir -p "$dest"
# apt-get source unpacks with dpkg-source and applies Debian's patches.
(cd "$dest" && apt-get source -qq zlib libpng1.6 >/dev/null 2>&1) || {
    echo "apt-get source zlib libpng1.6 failed (is dpkg-dev installed?)" >&2
    exit 1
}
