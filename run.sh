#!/bin/sh
# Installs what is missing, builds both programs and starts the editor in the
# directory this was called from, with the arguments given: a save without a
# directory in its name lands there, not in the source tree.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" run
(
    cd "$here"
    cmake --preset run >/dev/null
    cmake --build --preset run
)
exec "$here/build/run/morvantilux" "$@"
