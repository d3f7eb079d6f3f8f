#!/bin/sh
# The web page's tests: builds the page with the `web` preset (Debian's
# Emscripten), checks that exceptions cross Asyncify waits in this
# Emscripten, and drives the page in Debian's headless chromium, the
# sessions also on the checked page (build/web/page-checked, with
# Asyncify's checks). Prints every check; with a path, also writes them
# there as JUnit for ./test.sh. Exits non-zero when a check failed.
#
#   tests/web/run.sh [JUNIT.xml]
#
# Needs what `scripts/setup.sh test` installs; the first run fetches the
# Debian sources of zlib and libpng (the preset's configure does) and the
# test's driver, puppeteer-core, from the npm registry (as
# tests/web/package-lock.json pins it).
set -eu
cd "$(dirname "$0")/../.."
junit=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset web >/dev/null
cmake --build --preset web -j "${MORV_JOBS:-$(nproc)}"
# The page with Asyncify's own checks, which only the tests use.
cmake --build build/web -j "${MORV_JOBS:-$(nproc)}" --target morvantilux_page_checked morv_page_checked_files
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi

status=0
runs=""
# NAME COMMAND...: runs one test program, shows its output, keeps it for the report.
check() {
    name=$1
    shift
    code=0
    "$@" >"$work/$name.out" 2>&1 || code=$?
    cat "$work/$name.out"
    [ "$code" -eq 0 ] || status=1
    runs="$runs $name:$code:$work/$name.out"
}

# Node 18 and later would load the check's WebAssembly with a fetch that
# this Emscripten's script does not expect; without it, it reads the file.
check asyncify node --no-experimental-fetch build/web/tests/web/morv_asyncify_check.js
check page node tests/web/page_test.mjs build/web/page
# The same run in the C locale: nothing of the page or its test may depend on the caller's locale.
check page_without_lang env -u LANG -u LC_ALL -u LANGUAGE node tests/web/page_test.mjs build/web/page
check refusals node tests/web/page_refusals_test.mjs build/web/page
check touch node tests/web/page_touch_test.mjs build/web/page
check offline node tests/web/page_offline_test.mjs build/web/page
check keys node tests/web/page_keys_test.mjs build/web/page README.md
check sprites node tests/web/page_sprites_test.mjs build/web/page
# The sessions again on the page with Asyncify's checks, which trap where a
# function that can be on the stack in a sleep is not instrumented.
check page_checked node tests/web/page_test.mjs build/web/page-checked
check refusals_checked node tests/web/page_refusals_test.mjs build/web/page-checked
check touch_checked node tests/web/page_touch_test.mjs build/web/page-checked
check keys_checked node tests/web/page_keys_test.mjs build/web/page-checked README.md
check sprites_checked node tests/web/page_sprites_test.mjs build/web/page-checked

if [ -n "$junit" ]; then
    # shellcheck disable=SC2086
    python3 tests/web/junit_of_checks.py "$junit" $runs
fi
exit "$status"
