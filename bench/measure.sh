#!/bin/bash
# Measures the editor against its performance goals and prints each figure
# beside its goal: the release build in a real window under an X server of
# its own (Xvfb), driven with xdotool and timed from outside by
# morv_latency_probe, and the Google Benchmark programs for the screen
# operations. Exits with 1 when a goal is missed.
#
#   bench/measure.sh            # builds the bench preset (Release, build/bench) first
#
# Takes about a minute. Stops every process it started, by its id.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
idle_seconds=10
presses=50
startups=10

(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
program=$build/morvantilux
probe=$build/bench/morv_latency_probe

work=$(mktemp -d)
xvfb_pid=""
editor_pid=""

stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}
cleanup() {
    stop "$editor_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

# ---- an X server of our own on a free display ------------------------------------

for n in $(seq 90 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb_pid" ] &&
            xset -display ":$n" q >/dev/null 2>&1; then
            export DISPLAY=":$n"
            break 2
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    stop "$xvfb_pid"  # another server took the number first
    xvfb_pid=""
done
if [ -z "$xvfb_pid" ]; then
    echo "measure: no free display for Xvfb" >&2
    exit 1
fi
xset -r  # auto-repeat would add key presses
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# ---- helpers ---------------------------------------------------------------------

# The process's processor time, all threads, in nanoseconds: the scheduler's
# own account (schedstat), not /proc/PID/stat's clock ticks, whose 10 ms
# steps are as large as the whole idle figure's margin; ticks where a kernel
# keeps no scheduler statistics.
cpu_ns() {
    local total=0 task run _
    if [ -r "/proc/$1/task/$1/schedstat" ]; then
        for task in /proc/"$1"/task/*; do
            read -r run _ <"$task/schedstat" 2>/dev/null || continue
            total=$((total + run))
        done
        echo "$total"
        return
    fi
    local s
    s=$(<"/proc/$1/stat")
    s=${s##*) }
    # shellcheck disable=SC2086
    set -- $s
    echo $(((${12} + ${13}) * 1000000000 / $(getconf CLK_TCK)))
}

now() { date +%s.%N; }

# Starts the editor and brings it to an empty 90 by 49 grid with the cursor
# on the first cell and the pointer parked at the grid's far corner.
open_editor() {
    "$program" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    "$probe" until 12 636 476 c286ff  # the instruction screen's background
    local window
    window=$(xdotool search --onlyvisible --name '^MORVANTILUX$' | tail -n 1)
    xdotool windowfocus "$window"
    # The pointer parked beyond the grid's far corner first: the driver holds
    # it within the grid, and at the first cell it would hide the outline.
    xdotool mousemove --window "$window" 5000 5000
    xdotool key 9  # leaves the instruction screen and starts the answer
    xdotool type --delay 20 '0,49'
    xdotool key Return
    "$probe" until 9 150 50 ff5555  # the cursor outline on cell (0, 0)
    sleep 1
}

quit_editor() {
    xdotool key F10
    "$probe" until 9 150 50 000000  # the question's page, without the grid
    xdotool type y
    xdotool key Return
    local status=0
    wait "$editor_pid" || status=$?
    editor_pid=""
    if [ "$status" -ne 0 ]; then
        echo "measure: the editor ended with status $status" >&2
        exit 1
    fi
}

idle_percent() {
    local t0 c0 t1 c1
    c0=$(cpu_ns "$editor_pid")
    t0=$(now)
    sleep "$idle_seconds"
    c1=$(cpu_ns "$editor_pid")
    t1=$(now)
    awk -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f", 100 * c / 1e9 / (t1 - t0) }'
}

# "median M min A max B count N" -> "M ms (A to B)"
latency() { awk '{ printf "%s ms (%s to %s)", $2, $4, $6 }' <<<"$1"; }
median() { awk '{ print $2 }' <<<"$1"; }

rows=()
missed=0
# figure, measured, goal, whether it is met (1 or 0; empty: no goal)
row() {
    local verdict="-"
    if [ -n "$4" ]; then
        if [ "$4" = 1 ]; then verdict=met; else verdict=MISSED; missed=1; fi
    fi
    rows+=("$1|$2|$3|$verdict")
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? 1 : 0 }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? 1 : 0 }'; }

# ---- the window --------------------------------------------------------------------

echo "measured on $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')," \
    "SDL $(pkg-config --modversion sdl2), Xvfb"

startup=$("$probe" startup "$startups" "$program")

open_editor
idle=$(idle_percent)
keys=$("$probe" keys "$presses")
paint=$("$probe" paint "$presses")
peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$editor_pid/status")
# What the resident pages are at the end: the program's own and the
# libraries' private memory, and pages of shared library files.
anon_kb=$(awk '/^RssAnon/ { print $2 }' "/proc/$editor_pid/status")
file_kb=$(awk '/^RssFile/ { print $2 }' "/proc/$editor_pid/status")
quit_editor

# The same idle editor with an audio device, as on a desktop with sound: the
# bell opens it to ring and closes it when it has been quiet a while.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/bell.raw" open_editor
idle_audio=$(idle_percent)
quit_editor

row "idle editor, 90x49 grid, ${idle_seconds} s (no audio device)" "$idle % of a core" "< 1 %" "$(below "$idle" 1)"
row "idle editor, 90x49 grid, ${idle_seconds} s (audio device present)" "$idle_audio % of a core" "< 1 %" \
    "$(below "$idle_audio" 1)"
row "key press to changed window pixel, median of $presses" "$(latency "$keys")" "<= 5 ms" \
    "$(at_most "$(median "$keys")" 5)"
row "mouse paint to changed window pixel, median of $presses" "$(latency "$paint")" "<= 5 ms" \
    "$(at_most "$(median "$paint")" 5)"
row "start-up to first frame in the window, median of $startups" "$(latency "$startup")" "< 150 ms" \
    "$(below "$(median "$startup")" 150)"
peak_mb=$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')
row "peak resident size, 90x49 session with painting" "$peak_mb MB" "< 40 MB" "$(below "$peak_mb" 40)"
row "  resident at its end: private / library files" \
    "$(awk -v a="$anon_kb" -v f="$file_kb" 'BEGIN { printf "%.1f MB / %.1f MB", a / 1024, f / 1024 }')" "" ""

# ---- the Google Benchmark programs -------------------------------------------------

# Medians of five repetitions: a shared machine's neighbours move single runs.
bench_options=(--benchmark_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
"$build/bench/morv_screen_bench" "${bench_options[@]}" >"$work/screen.json" 2>/dev/null
"$build/bench/morv_editor_bench" "${bench_options[@]}" >"$work/editor.json" 2>/dev/null
while IFS='|' read -r name value goal met; do
    row "$name" "$value" "$goal" "$met"
done < <(python3 - "$work/screen.json" "$work/editor.json" <<'EOF'
import json, sys

def load(path):
    return {b['run_name']: b for b in json.load(open(path))['benchmarks'] if b.get('aggregate_name') == 'median'}

def micro(b):
    scale = {'ns': 1e-3, 'us': 1.0, 'ms': 1e3, 's': 1e6}[b['time_unit']]
    return b['real_time'] * scale

screen, editor = load(sys.argv[1]), load(sys.argv[2])
grid = micro(screen['redrawGrid lines 90x49'])
print('redrawGrid lines of a 90x49 grid, median of 5 (headless)|%.2f us|< 20 us|%d' % (grid, grid < 20))
# A cursor move is pollMouse, the erase and a whole redrawGrid with cursor
# and readout, on the real editor: an upper bound of a whole redrawGrid.
move = editor['BM_CursorMove90x49']['move'] * 1e6
print('cursor move with whole redrawGrid, 90x49 (headless)|%.2f us||' % move)
paint = editor['BM_MousePaint90x49']['paint'] * 1e6
print('mouse paint with whole redrawGrid, 90x49 (headless)|%.2f us||' % paint)
start = micro(editor['BM_StartupToFirstFrame'])
print('start-up to first frame on the headless host|%.1f us||' % start)
for name, b in screen.items():
    if name != 'redrawGrid lines 90x49':
        print('%s (headless)|%.3f us||' % (name, micro(b)))
EOF
)

# ---- the table -----------------------------------------------------------------------

width=0
for r in "${rows[@]}"; do
    name=${r%%|*}
    [ ${#name} -gt "$width" ] && width=${#name}
done
printf "%-${width}s | %-28s | %-9s | %s\n" "figure" "measured" "goal" ""
for r in "${rows[@]}"; do
    IFS='|' read -r name value goal verdict <<<"$r"
    printf "%-${width}s | %-28s | %-9s | %s\n" "$name" "$value" "$goal" "$verdict"
done
exit "$missed"
