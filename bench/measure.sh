#!/bin/bash
# Measures the editor against its performance goals, side by side with the
# programs it is compared with, and prints every figure beside its goal and
# the others' figures, then a Markdown table for the README. Exits with 1
# when a goal is missed (after printing everything).
#
#   bench/measure.sh                 # builds the bench preset first (Release, build/bench)
#   MORV_BUILD=DIR bench/measure.sh  # a Release build folder of your own
#   MORV_SOAK_ACTIONS=N              # the soak run's length (default 200000)
#   MORV_KEEP=1                      # keeps the folder of logs and samples
#
# The windows: the editor, two paint programs from Debian (mtpaint and
# grafx2, installed here with apt-get when missing and when run as root;
# they are no dependencies of the editor), a bare SDL program that puts only
# the rectangle it changed through the window's framebuffer
# (bench/bare_sdl.cpp: the floor of the editor's stack) and a bare Xlib
# program (bench/bare_xlib.cpp: the floor of the X server and of the
# probe). Each runs on an X server of its own (Xvfb), all are timed by the
# same probe (bench/latency_probe.cpp: XTest input, pixels read back through
# the X server), in interleaved rounds so that a busy moment of a shared
# machine falls on all of them. Each program, its X server and its probe
# are pinned to cores of their own (taskset), and in each round of
# start-ups, key presses and clicks every program is on another of those
# sets of cores, so that each gets every set in turn: on a shared machine
# one program's times differ by up to a half from one set to another
# (bare SDL, key to pixel: 0.23 to 0.36 ms). Every home folder holds an
# ALSA configuration whose default device is ALSA's null device, and the
# bench starts a PulseAudio server with a null sink: SDL finds sound as on a
# desktop, with its real threads, and nothing is heard. What each is given:
#
#   key    editor: keypad right and left in turn on a 90 by 49 grid, to the
#          cursor outline's change; mtpaint and grafx2: ] and [ in turn
#          (next and previous drawing colour), to the change of the colour
#          swatch; the bare programs: a key, to the change of their square.
#   click  editor, mtpaint, the bare programs: a pencil click on an unpainted
#          cell or pixel, to its new colour. grafx2 shows its brush under the
#          pointer before the click, so a pencil click changes no pixel: it
#          gets clicks on two palette colours in turn, to the change of the
#          colour swatch.
#   start-up   exec to the first time the window shows its settled picture
#          (taken beforehand: the window after two seconds, on every pixel
#          that stays the same over two more). grafx2 without its opening
#          message, which waits for a click; every start with an empty home
#          folder, so that no program finds the last run's state.
#   idle   with the program open and no input, over the same ten seconds for
#          all: processor time from /proc/PID/stat (all threads) and
#          wake-ups (voluntary context switches of every thread,
#          /proc/PID/task/*/status); the editor's scheduler time too, exact
#          where the clock ticks of /proc/PID/stat are coarse.
#   memory VmHWM at the end of the session above, after the keys and clicks.
#
# Then the editor alone: idle after three rings of the bell (Ctrl+Z with
# nothing to undo), with PulseAudio and with ALSA, and at a prompt (F10's
# question, its caret blinking), in the first ten seconds after the key and
# in the ten after them; and a worst case for memory: 1,050 long drags across the 90 by 49
# grid, 40 ms apart, each followed by F1, Ctrl+Z and Ctrl+Y, with a save
# (and its bell) after every 50, VmHWM at the end. About six minutes in all.
#
# Then the Google Benchmark programs (headless: the screen, the editor and
# the tool), the soak run, and the web
# page's figures where a web build exists (build/web, measured by
# bench/measure_web.sh: see web_figures below).
# Stops every process it started, by its id.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
presses=150        # key presses and clicks per program
rounds=5           # ... in this many interleaved rounds, one on each set of cores
startups=10        # start-ups per program
idle_seconds=10
soak_actions=${MORV_SOAK_ACTIONS:-200000}
programs=(editor mtpaint grafx2 sdl xlib)
worst_strokes=1050

work=$(mktemp -d "${TMPDIR:-/tmp}/morv-measure.XXXXXX")
results=$work/results
mkdir -p "$results"
pids=()  # every process started, the X servers last

say() { echo "measure: $*" >&2; }

stop() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop "${pids[i]}"
    done
    if [ -n "${MORV_KEEP:-}" ]; then
        say "logs and samples kept in $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- the build --------------------------------------------------------------------

# The bench preset (Release, build/bench), or a Release build of your own.
if [ -n "${MORV_BUILD:-}" ]; then
    build=$MORV_BUILD
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF >/dev/null
else
    build=$root/build/bench
    (cd "$root" && cmake --preset bench >/dev/null)
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
    say "$build is not a Release build"
    exit 1
fi
cmake --build "$build" -j "$(($(nproc) > 6 ? 6 : $(nproc)))" --target morv_app morv_screen_bench \
    morv_editor_bench morv_tool_bench morv_soak morv_latency_probe morv_bare_sdl morv_bare_xlib >"$work/build.log" 2>&1 || {
    cat "$work/build.log" >&2
    exit 1
}
probe=$build/bench/morv_latency_probe

# ---- the programs -------------------------------------------------------------------

# The paint programs, and a PulseAudio server for the bell's sound as on a
# desktop (none of them a dependency of the editor).
if ! command -v mtpaint >/dev/null || ! command -v grafx2 >/dev/null || ! command -v pulseaudio >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        bench_packages="mtpaint grafx2 pulseaudio"
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $bench_packages >"$work/apt.log" 2>&1 ||
            { apt-get update -qq >>"$work/apt.log" 2>&1 &&
                apt-get install -y -qq --no-install-recommends $bench_packages >>"$work/apt.log" 2>&1; } ||
            say "could not install $bench_packages (see apt-get)"
    else
        say "mtpaint, grafx2 or pulseaudio missing: sudo apt-get install mtpaint grafx2 pulseaudio"
    fi
fi
present=()
for p in "${programs[@]}"; do
    case $p in
        mtpaint | grafx2) command -v "$p" >/dev/null || { say "$p is not installed: not measured"; continue; } ;;
    esac
    present+=("$p")
done

declare -A command=(
    [editor]=$build/morvantilux
    [mtpaint]=mtpaint
    [grafx2]=grafx2
    [sdl]=$build/bench/morv_bare_sdl
    [xlib]=$build/bench/morv_bare_xlib
)
declare -A display home

# An empty home folder for each start: no program finds the last one's
# settings, recovered pictures or lock files. grafx2's settings there say
# to skip the opening message. ALSA's default device there is its null one.
fresh_home() {
    home[$1]=$(mktemp -d "$work/home-$1.XXXXXX")
    printf 'pcm.!default {\n    type null\n}\n' >"${home[$1]}/.asoundrc"
    if [ "$1" = grafx2 ]; then
        mkdir -p "${home[$1]}/.config/grafx2"
        sed 's/^\( *Opening_message *= *\)yes/\1no/' /usr/share/grafx2/gfx2def.ini \
            >"${home[$1]}/.config/grafx2/gfx2.ini"
    fi
}

# Cores of their own for each program (in the order of `programs`, moved on
# by `placement` sets): its X server, the program, and the probe and the
# tools that drive it.
declare -A slot
for i in "${!programs[@]}"; do
    slot[${programs[i]}]=$i
done
placement=0
core() {  # program, 0 the X server, 1 the program, 2 the probe
    echo $(((3 * ((${slot[$1]} + placement) % ${#programs[@]}) + $2) % $(nproc)))
}
declare -A pid xserver
# Puts every X server, and every program running, with all its threads, on
# the cores of placement $1; the probes started after follow.
place() {
    local p
    placement=$1
    for p in "${present[@]}"; do
        taskset -a -p -c "$(core "$p" 0)" "${xserver[$p]}" >/dev/null
        if [ -n "${pid[$p]:-}" ] && kill -0 "${pid[$p]}" 2>/dev/null; then
            taskset -a -p -c "$(core "$p" 1)" "${pid[$p]}" >/dev/null
        fi
    done
}

# Runs a command for program $1 with its display and its home folder (also
# its working folder, where the editor saves); `on` on the probe's core with
# a time limit, `start` on the program's core in the background as the
# process itself (env execs it: $! is the program's own id).
clean_env=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u WAYLAND_DISPLAY
    -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u PULSE_SERVER -u ALSA_CONFIG_PATH)
on() {
    "${clean_env[@]}" -C "${home[$1]}" DISPLAY="${display[$1]}" HOME="${home[$1]}" \
        taskset -c "$(core "$1" 2)" timeout 120 "${@:2}"
}
start() {
    "${clean_env[@]}" -C "${home[$1]}" DISPLAY="${display[$1]}" HOME="${home[$1]}" \
        taskset -c "$(core "$1" 1)" "${@:2}" >"$work/$1.log" 2>&1 &
    pid[$1]=$!
    pids+=($!)
}

# ---- an X server for each --------------------------------------------------------------

for p in "${present[@]}"; do
    fd_file=$work/display-$p
    # -r: no auto-repeat, which would add key presses. Set by 'xset -r' it
    # did not last: the server starts over, settings and all, each time its
    # last client leaves.
    taskset -c "$(core "$p" 0)" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$fd_file" \
        >"$work/xvfb-$p.log" 2>&1 &
    xserver[$p]=$!
    pids+=($!)
    for _ in $(seq 200); do
        [ -s "$fd_file" ] && break
        sleep 0.05
    done
    if [ ! -s "$fd_file" ]; then
        say "Xvfb did not start"
        exit 1
    fi
    display[$p]=":$(head -n 1 "$fd_file")"
    home[$p]=$work
done

# Each round in another order: no program always comes first after a pause.
rotated() {
    local r=$1 n=${#present[@]} i
    for ((i = 0; i < n; i++)); do
        echo "${present[(i + r) % n]}"
    done
}

# ---- start-up ------------------------------------------------------------------------

for p in "${present[@]}"; do
    fresh_home "$p"
    if ! on "$p" "$probe" reference "$work/$p.picture" 2000 -- taskset -c "$(core "$p" 1)" "${command[$p]}" \
        2>"$work/$p.reference.log"; then
        say "$p: no settled picture to time the start-up against: $(tail -n 1 "$work/$p.reference.log")"
    fi
done
for ((r = 0; r < startups; r++)); do
    place $((r % ${#programs[@]}))
    for p in $(rotated "$r"); do
        [ -f "$work/$p.picture" ] || continue
        fresh_home "$p"
        on "$p" "$probe" startup 1 "$work/$p.picture" -- taskset -c "$(core "$p" 1)" "${command[$p]}" \
            2>>"$work/$p.startup.log" |
            grep '^sample' >>"$results/$p.startup" || true
    done
done

# ---- a session of each -------------------------------------------------------------------

place 0
declare -A window
for p in "${present[@]}"; do
    fresh_home "$p"
    start "$p" "${command[$p]}"
done

# Starts the editor's session: an empty 90 by 49 grid with the cursor on
# the first cell and the pointer parked at the grid's far corner.
prepare_editor() {
    on editor "$probe" until 12 636 476 c286ff  # the instruction screen's background
    # The pointer parked beyond the grid's far corner first: the driver holds
    # it within the grid, and at the first cell it would hide the outline.
    on editor xdotool mousemove --window "${window[editor]}" 5000 5000
    on editor xdotool key 9  # leaves the instruction screen and starts the answer
    on editor xdotool type --delay 20 '0,49'
    on editor xdotool key Return
    on editor "$probe" until 9 150 50 ff5555  # the cursor outline on cell (0, 0)
}

for p in "${present[@]}"; do
    read -r "window[$p]" _ < <(on "$p" "$probe" window) || { say "$p showed no window"; exit 1; }
    [ "$(readlink "/proc/${pid[$p]}/exe")" != "$(readlink /proc/$$/exe)" ] || { say "no id of $p"; exit 1; }
    case $p in
        editor) prepare_editor ;;
        # The paint tool (the first of the tool bar), the pointer on the canvas.
        mtpaint)
            sleep 1
            on mtpaint xdotool mousemove --window "${window[$p]}" 16 78 click 1
            on mtpaint xdotool mousemove --window "${window[$p]}" 500 300
            ;;
        *) on "$p" xdotool mousemove --window "${window[$p]}" 500 300 ;;
    esac
    on "$p" xdotool windowfocus "${window[$p]}"
done

# ---- idle ------------------------------------------------------------------------------

ticks() {  # utime + stime of all threads, clock ticks
    local s
    s=$(<"/proc/$1/stat")
    s=${s##*) }
    # shellcheck disable=SC2086
    set -- $s
    echo $((${12} + ${13}))
}
sched_ns() {  # the scheduler's own account of all threads, nanoseconds
    local total=0 task run _
    for task in /proc/"$1"/task/*; do
        read -r run _ <"$task/schedstat" 2>/dev/null || continue
        total=$((total + run))
    done
    echo "$total"
}
wakeups() {  # voluntary context switches of all threads
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
now() { date +%s.%N; }

# Measures the idle programs named in $@, over the same seconds; writes
# "cpu_percent wakeups_per_second sched_percent" to results/NAME.idle$suffix.
# MORV_SETTLE and MORV_SPAN (seconds, default 3 and idle_seconds): the wait
# after the last input, and how long is measured.
measure_idle() {
    local suffix=$1
    shift
    declare -A t0 s0 w0
    local p start end
    sleep "${MORV_SETTLE:-3}"  # a program may settle down after its last input
    start=$(now)
    for p in "$@"; do
        t0[$p]=$(ticks "${pid[$p]}")
        s0[$p]=$(sched_ns "${pid[$p]}")
        w0[$p]=$(wakeups "${pid[$p]}")
    done
    sleep "${MORV_SPAN:-$idle_seconds}"
    end=$(now)
    for p in "$@"; do
        awk -v t="$(($(ticks "${pid[$p]}") - ${t0[$p]}))" -v hz="$(getconf CLK_TCK)" \
            -v s="$(($(sched_ns "${pid[$p]}") - ${s0[$p]}))" -v w="$(($(wakeups "${pid[$p]}") - ${w0[$p]}))" \
            -v d="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
            'BEGIN { printf "%.4f %.2f %.4f\n", 100 * t / hz / d, w / d, 100 * s / 1e9 / d }' \
            >"$results/$p.idle$suffix"
    done
}
measure_idle "" "${present[@]}"

# ---- keys and clicks ---------------------------------------------------------------------

keys() {  # program, count
    case $1 in
        editor) on editor "$probe" --frame 9 keys "$2" 158,50 KP_Right KP_Left ;;  # cell (1, 0)'s top line
        mtpaint) on mtpaint "$probe" keys "$2" 18,112 bracketright bracketleft ;;  # colour A's swatch
        grafx2) on grafx2 "$probe" keys "$2" 490,372 bracketright bracketleft ;;   # the drawing colour's swatch
        sdl | xlib) on "$1" "$probe" keys "$2" 70,70 Right Left ;;               # their square
    esac
}
clicks() {  # program, count, the number of the first target
    case $1 in
        # Every other cell of rows 6, 8, 10 and 12; the pointer's tip two pixels in,
        # below and right of the watched pixel, where the drawn arrow never reaches.
        editor) on editor "$probe" --frame 9 paint "$2" "$3" 171,81 10,10 40 2,2 ;;
        mtpaint) on mtpaint "$probe" paint "$2" "$3" 120,120 4,4 50 0,0 ;;
        grafx2) on grafx2 "$probe" pick "$2" 490,372 524,374 556,374 ;;  # two palette colours
        sdl | xlib) on "$1" "$probe" paint "$2" "$3" 200,200 10,10 50 0,0 ;;
    esac
}
per_round=$((presses / rounds))
for ((r = 0; r < rounds; r++)); do
    place $((r % ${#programs[@]}))
    for p in $(rotated "$r"); do
        keys "$p" "$per_round" 2>>"$work/$p.keys.log" | grep '^sample' >>"$results/$p.keys" || true
    done
done
for ((r = 0; r < rounds; r++)); do
    place $((r % ${#programs[@]}))
    for p in $(rotated "$r"); do
        clicks "$p" "$per_round" $((r * per_round)) 2>>"$work/$p.clicks.log" |
            grep '^sample' >>"$results/$p.clicks" || true
    done
done
place 0
for p in "${present[@]}"; do
    awk '/^VmHWM/ { print $2 }' "/proc/${pid[$p]}/status" >"$results/$p.hwm"
    for f in keys clicks startup; do
        [ -s "$work/$p.$f.log" ] && say "$p, $f: $(sort -u "$work/$p.$f.log" | head -n 3 | tr '\n' ' ')"
    done
done

# The editor ends as a user ends it: F10, "y", Enter, and its own status.
quit_editor() {  # the suffix of the result file for a status other than 0
    local status=0
    on editor xdotool key F10
    on editor "$probe" until 9 150 50 000000 || say "no quit question from the editor$1"
    on editor xdotool type y
    on editor xdotool key Return
    wait "${pid[editor]}" || status=$?
    [ "$status" -eq 0 ] || { say "the editor$1 ended with status $status"; echo "$status" >"$results/editor.status$1"; }
}
threads() { ls "/proc/$1/task" | wc -l; }
quit_editor ""

# ---- the editor after its bell, and at a prompt ------------------------------------

# As on a desktop with sound: the bell starts SDL's audio to ring, and stops
# it when it has been quiet a while. Two back ends, each as SDL picks it:
# PulseAudio (a server of the bench's own with a null sink, which plays in
# real time and is heard by no one), and ALSA (its null device, from the
# home folder's configuration) where no PulseAudio server answers.
pulse=$work/pulse
mkdir -p "$pulse"
if command -v pulseaudio >/dev/null; then
    env -u DISPLAY HOME="$pulse" XDG_RUNTIME_DIR="$pulse" PULSE_RUNTIME_PATH="$pulse/run" \
        taskset -c "$(core editor 0)" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --load="module-null-sink sink_name=bench" --load=module-native-protocol-unix >"$work/pulse.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -S "$pulse/run/native" ] && break
        sleep 0.05
    done
fi
declare -A audio_env=(
    [pulse]="PULSE_SERVER=unix:$pulse/run/native"
    [alsa]="PULSE_SERVER=unix:$work/no-pulse-server"  # fails at once, and nothing is started in its place
)
# Three rings, then idle; writes editor.bell_threads$1 (the most threads
# while ringing), editor.idle.audio$1 and editor.idle_threads$1.
bells_then_idle() {
    local most=1 n
    for _ in 1 2 3; do
        on editor xdotool key ctrl+z  # nothing to undo: the bell
        sleep 0.3
        n=$(threads "${pid[editor]}")
        [ "$n" -gt "$most" ] && most=$n
    done
    echo "$most" >"$results/editor.bell_threads$1"
    measure_idle ".audio$1" editor
    threads "${pid[editor]}" >"$results/editor.idle_threads$1"
}
for backend in pulse alsa; do
    if [ "$backend" = pulse ] && [ ! -S "$pulse/run/native" ]; then
        say "no PulseAudio server: the bell with PulseAudio not measured"
        continue
    fi
    fresh_home editor
    # shellcheck disable=SC2086
    start editor env ${audio_env[$backend]} "${command[editor]}"
    read -r "window[editor]" _ < <(on editor "$probe" window)
    prepare_editor
    bells_then_idle ".$backend"
    if [ "$backend" = pulse ]; then
        # F10's question: a line input with its caret. Measured from just
        # after the key to just before ten seconds, and over the ten after.
        on editor xdotool key F10
        MORV_SETTLE=0.3 MORV_SPAN=9.4 measure_idle ".prompt" editor
        MORV_SETTLE=0.6 MORV_SPAN=10 measure_idle ".prompt_later" editor
        on editor xdotool key Escape  # the answer so far goes
        on editor xdotool type n
        on editor xdotool key Return
        on editor "$probe" until 9 320 28 ffff55 || say "the editor's page did not come back after F10's question"
    fi
    quit_editor ".$backend"
done

# ---- the worst case for memory ---------------------------------------------------

fresh_home editor
# shellcheck disable=SC2086
start editor env ${audio_env[pulse]} "${command[editor]}"
read -r "window[editor]" _ < <(on editor "$probe" window)
prepare_editor
on editor xdotool key ctrl+z  # the bell, before anything can be undone
per_save=50
for ((done = 0; done < worst_strokes; done += per_save)); do
    # Drags from the grid's left column to its right one, row after row,
    # each in the next colour, undone and done again; one every 40 ms, a pace
    # the editor keeps up with. Sent faster, input the program has not read
    # yet piles up in the window system's queue inside the process (3.7 MB
    # more after 100 drags 4 ms apart), which no hand can make.
    on editor "$probe" --frame 9 strokes "$per_save" 40 152,52 597,52 5 49 F1 Control_L+z Control_L+y ||
        say "the strokes of the worst case could not be sent"
    # The question and the name are typed ahead; the key that ends the
    # message only once the file is there and the message is up.
    on editor xdotool keyup Control_L Control_R Shift_L Shift_R Alt_L Alt_R  # none held
    on editor xdotool key F3
    if ! on editor "$probe" until 9 150 50 000000; then
        say "the save's question did not show (the screen is in $work/save$done.png)"
        DISPLAY=${display[editor]} import -window root "$work/save$done.png" 2>/dev/null || true
    fi
    on editor xdotool type y
    on editor xdotool key Return
    on editor xdotool type "worst$done.spr"
    on editor xdotool key Return
    for _ in $(seq 100); do
        [ -s "${home[editor]}/worst$done.spr" ] && break
        sleep 0.1
    done
    sleep 0.3
    on editor xdotool key space
    on editor "$probe" until 9 320 28 ffff55 || say "the editor's page did not come back after a save"
done
awk '/^VmHWM/ { print $2 }' "/proc/${pid[editor]}/status" >"$results/editor.worst_hwm"
ls "${home[editor]}"/worst*.spr 2>/dev/null | wc -l >"$results/editor.worst_saves"
echo "$worst_strokes" >"$results/editor.worst_strokes"
quit_editor ".worst"

# ---- headless: the Google Benchmark programs and the soak run --------------------------------

# Medians of five repetitions: a shared machine's neighbours move single runs.
# The repetitions of all the benchmarks are run in a random order, so that a
# busy minute slows a few repetitions of many rather than all of one (the
# cursor move, which the commands are judged against).
bench_options=(--benchmark_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    --benchmark_enable_random_interleaving=true)
timeout 600 "$build/bench/morv_screen_bench" "${bench_options[@]}" >"$results/screen.json" 2>/dev/null ||
    say "morv_screen_bench failed"
timeout 600 "$build/bench/morv_editor_bench" "${bench_options[@]}" >"$results/editor.json" 2>/dev/null ||
    say "morv_editor_bench failed"
timeout 600 "$build/bench/morv_tool_bench" "${bench_options[@]}" >"$results/tool.json" 2>/dev/null ||
    say "morv_tool_bench failed"
timeout 900 "$build/bench/morv_soak" "$soak_actions" >"$results/soak" 2>&1 || echo "failed" >>"$results/soak"

# ---- the web page ---------------------------------------------------------------------

# The web build's figures (key to canvas pixel, the renderer's idle
# processor time, the page's size) come from bench/measure_web.sh, which
# gets the web build's folder and prints one line per figure:
#   FIGURE|MEASURED|GOAL|MET    (MET: 1 met, 0 missed, empty without a goal)
web_figures() {
    local web=$root/build/web
    if [ ! -d "$web" ]; then
        echo "web page: not measured (no web build in build/web)" >"$results/web.note"
    elif [ ! -x "$root/bench/measure_web.sh" ]; then
        echo "web page: not measured (no bench/measure_web.sh)" >"$results/web.note"
    else
        # It exits with 1 when one of its goals is missed, which its figures say.
        MORV_WEB_FIGURES=lines "$root/bench/measure_web.sh" "$web" >"$results/web" 2>"$work/web.log" ||
            [ -s "$results/web" ] ||
            echo "web page: bench/measure_web.sh failed: $(tail -n 1 "$work/web.log")" >"$results/web.note"
    fi
}
web_figures

# ---- the report ---------------------------------------------------------------------------

{
    echo "date $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "cpu $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
    echo "cores $(nproc)"
    echo "memory $(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1024 / 1024 }' /proc/meminfo)"
    echo "debian $(cat /etc/debian_version)"
    echo "sdl $(pkg-config --modversion sdl2)"
    for p in mtpaint grafx2; do
        echo "$p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo none)"
    done
    echo "programs ${present[*]}"
    echo "presses $presses"
    echo "startups $startups"
    echo "idle_seconds $idle_seconds"
    echo "pinning each program, its X server and its probe on cores of their own (taskset)," \
        "each program on every set of cores in turn, one set a round"
    echo "inputs Key: keypad right and left in turn on the editor's 90 by 49 grid, ] and [ in turn" \
        "(next and previous drawing colour) in mtpaint and grafx2, a key on the bare programs' square." \
        "Click: a pencil click on an unpainted cell or pixel; in grafx2, which shows its brush under the" \
        "pointer before a click, clicks on two palette colours in turn, to the colour swatch's change."
} >"$results/machine"
python3 "$root/bench/measure_report.py" "$results"
