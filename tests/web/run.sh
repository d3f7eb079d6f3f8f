#!/bin/sh
# The web page's tests: builds the page with the `web` preset (Debian's
# Emscripten), checks that exceptions cross Asyncify waits in this
# Emscripten, and drives the page in Debian's headless chromium.
# Needs what scripts/setup.sh installs for the tests; the first run fetches
# the Debian sources of zlib and libpng and the test's npm packages (from
# tests/web/package-lock.json).
set -eu
cd "$(dirname "$0")/../.."

scripts/web_sources.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "${MORV_JOBS:-$(nproc)}"

# Node 18 and later would load the check's WebAssembly with a fetch that
# this Emscripten's script does not expect; without it, it reads the file.
node --no-experimental-fetch build/web/src/platform/web/morv_asyncify_check.js

if [ ! -d tests/web/node_modules/puppeteer-core ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node tests/web/page_test.mjs build/web/page
