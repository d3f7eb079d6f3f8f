#!/bin/sh
# Installs what is missing, builds both programs and starts the editor in the
# directory this was called from, with the arguments given: a save without a
# directory in its name lands there, not in the source tree. With --web it
# builds the web page instead and serves it on 127.0.0.1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

# --web: the same editor as a web page, served on this machine only.
if [ "${1:-}" = "--web" ]; then
    "$here/scripts/setup.sh" web
    cd "$here"
    cmake --preset web >/dev/null  # fetches the Debian sources of zlib and libpng the first time
    cmake --build --preset web
    port=${MORV_WEB_PORT:-8000}
    echo "MORVANTILUX is at http://127.0.0.1:$port/morvantilux.html (Ctrl+C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/page
fi

"$here/scripts/setup.sh" run
(
    cd "$here"
    cmake --preset run >/dev/null
    cmake --build --preset run
)
exec "$here/build/run/morvantilux" "$@"
