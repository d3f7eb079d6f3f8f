#!/bin/sh
# Measures the web page against its goals in Debian's headless chromium and
# prints each figure beside its goal: key press to changed canvas pixel
# (within one animation frame), the renderer's idle processor time with the
# editor open (under 1 % of a core), and the page's transferred size (under
# 1 MB, under 400 kB compressed). A bare canvas page is measured in the same
# run as the floor. Exits with 1 when a goal is missed. About 40 seconds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Standard output is the figures alone: what the set-up says goes to
# standard error (npm ci's "added N packages" among it).
{
    scripts/web_sources.sh
    cmake --preset web >/dev/null
    cmake --build --preset web >/dev/null
    if [ ! -d tests/web/node_modules/puppeteer-core ]; then
        (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    fi
} >&2
exec node bench/measure_web.mjs build/web/page
