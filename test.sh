#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in
# the test build and once under AddressSanitizer and UndefinedBehaviorSanitizer,
# each in its own build folder. Prints a heading per phase, each failure in
# full, a line per build and last the total; every log stays in build/logs.
set -eu
cd "$(dirname "$0")"
jobs=$(nproc)
logs=build/logs
tally=$logs/tally
mkdir -p "$logs"
rm -f "$tally"

heading() {
    printf '\n== %s ==\n' "$1"
}

heading "Setting up"
scripts/setup.sh test
echo "the Debian packages are in place"

for preset in test sanitize; do
    case $preset in
        test) label="test build (RelWithDebInfo)" ;;
        sanitize) label="sanitizer build (ASan and UBSan, Debug)" ;;
    esac
    heading "$label: building in build/$preset"
    build_log=$logs/$preset-build.log
    if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs"; } >"$build_log" 2>&1; then
        # Everything but the progress lines of the steps that worked.
        grep -v '^\[[0-9]*/[0-9]*\] ' "$logs/$preset-build.log" || true
        echo "the $label did not build; the whole log is $logs/$preset-build.log"
        python3 scripts/test_report.py failed-build "$label" "$tally"
        continue
    fi
    grep -A3 ' warning: ' "$logs/$preset-build.log" || echo "built without warnings"

    heading "$label: running the tests"
    ctest --preset "$preset" -j "$jobs" --test-output-size-failed 10000000 \
        --output-junit "$PWD/$logs/$preset-tests.xml" >"$logs/$preset-tests.log" 2>&1 || true
    if [ -s "$logs/$preset-tests.xml" ]; then
        python3 scripts/test_report.py run "$label" "$logs/$preset-tests.xml" "$tally"
    else
        cat "$logs/$preset-tests.log"
        python3 scripts/test_report.py failed-build "$label" "$tally"
    fi
done

# The web page: its own build (Emscripten) and a run in headless chromium.
label="web page (Emscripten, headless chromium)"
heading "$label: building in build/web and running"
rm -f "$logs/web-tests.xml"
MORV_JOBS=$jobs tests/web/run.sh "$PWD/$logs/web-tests.xml" >"$logs/web.log" 2>&1 || true
if [ -s "$logs/web-tests.xml" ]; then
    python3 scripts/test_report.py run "$label" "$logs/web-tests.xml" "$tally"
else
    grep -v '^\[[0-9]*/[0-9]*\] ' "$logs/web.log" || true
    echo "the web page did not build or its test did not run; the whole log is $logs/web.log"
    python3 scripts/test_report.py failed-build "$label" "$tally"
fi

heading "Summary"
exec python3 scripts/test_report.py total "$tally"
