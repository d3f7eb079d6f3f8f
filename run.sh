#!/bin/sh
# Installs what is missing, builds MORVANTILUX and starts the editor.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target morvantilux
exec build/release/morvantilux
