#!/bin/sh
# Installs the Debian packages the build, the program and the tests need.
# As root it installs what is missing; otherwise it prints the apt-get line.
set -eu

packages="build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
libsdl2-dev console-setup-linux googletest libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
xvfb xdotool x11-xserver-utils imagemagick python3 libx11-dev libxtst-dev"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing
else
    echo "Missing packages:$missing" >&2
    echo "Install them with:  sudo apt-get install$missing" >&2
    exit 1
fi
