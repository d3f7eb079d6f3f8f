#!/usr/bin/env python3
"""The report of bench/measure.sh: every figure beside its goal and the other
programs' figures, one line each, then the same as Markdown tables for the
README. Reads the folder of results the script wrote; exits with 1 when a
goal is missed or could not be judged."""
import json
import re
import statistics
import sys
from pathlib import Path

results = Path(sys.argv[1])
machine = dict(line.split(' ', 1) for line in (results / 'machine').read_text().splitlines())
present = machine['programs'].split()
label = {'editor': 'MORVANTILUX', 'mtpaint': 'mtpaint', 'grafx2': 'grafx2', 'sdl': 'bare SDL', 'xlib': 'bare Xlib'}
column = {'editor': 'MORVANTILUX', 'mtpaint': 'mtpaint', 'grafx2': 'grafx2',
          'sdl': 'bare SDL window (the SDL floor)', 'xlib': 'bare Xlib window (the Xlib floor)'}
floors = ('sdl', 'xlib')
order = ['editor', 'mtpaint', 'grafx2', 'sdl', 'xlib']

missed = False
lines = []        # the one-line report
window_rows = []  # (figure, {program: text}, goal, verdict)
other_rows = []   # (figure, measured, goal, verdict)


def verdict(ok):
    """ok: True, False, or None when the goal could not be judged."""
    global missed
    if ok is None:
        missed = True
        return 'NOT JUDGED'
    if not ok:
        missed = True
    return 'met' if ok else 'MISSED'


def samples(program, figure):
    path = results / f'{program}.{figure}'
    if not path.exists():
        return []
    return [float(line.split()[1]) for line in path.read_text().splitlines() if line.startswith('sample ')]


def ms(value):
    return f'{value:.2f} ms' if value < 10 else f'{value:.1f} ms' if value < 100 else f'{value:.0f} ms'


def ratios(values, p):
    """A program's figure as a ratio to both floors."""
    if p in floors or p not in values:
        return ''
    parts = [f'{values[p] / values[f]:.2f} x {label[f].removeprefix("bare ")}' for f in floors
             if f in values and values[f] > 0]
    return f' ({", ".join(parts)})' if parts else ''


def window_figure(figure, values, text, goal, ok, with_ratios=False):
    cells = {p: (text(values[p]) + (ratios(values, p) if with_ratios else '')) if p in values else 'not measured'
             for p in order if p in present}
    v = verdict(ok) if goal else ''
    others = ', '.join(f'{label[p]} {cells[p]}' for p in order if p in cells)
    lines.append(f'{figure}: {others}' + (f'; goal {goal}: {v}' if goal else ''))
    window_rows.append((figure, cells, goal, v))


def other_figure(figure, measured, goal='', ok=None):
    v = verdict(ok) if goal else ''
    lines.append(f'{figure}: {measured}' + (f'; goal {goal}: {v}' if goal else ''))
    other_rows.append((figure, measured, goal, v))


def median_of(figure):
    values = {}
    counts = {}
    for p in present:
        s = samples(p, figure)
        counts[p] = len(s)
        if s:
            values[p] = statistics.median(s)
    return values, counts


# ---- key and click: faster than mtpaint, at most 1.15 x the SDL floor and 1.5 x the Xlib floor
presses = int(machine['presses'])
for figure, name in (('keys', f'key press to changed window pixel, median of {presses}'),
                     ('clicks', f'click to painted pixel, median of {presses}')):
    values, counts = median_of(figure)
    short = [p for p in present if 0 < counts[p] < presses]
    if short:
        name += ' (' + ', '.join(f'{label[p]}: {counts[p]} seen' for p in short) + ')'
    ok = None
    goal = "under mtpaint's, at most 1.15 x the SDL floor's and 1.5 x the Xlib floor's"
    if all(p in values for p in ('editor', 'mtpaint', 'sdl', 'xlib')) and counts['editor'] == presses:
        goal += f' ({ms(min(values["mtpaint"], 1.15 * values["sdl"], 1.5 * values["xlib"])).strip()})'
        ok = (values['editor'] < values['mtpaint'] and values['editor'] <= 1.15 * values['sdl']
              and values['editor'] <= 1.5 * values['xlib'])
    window_figure(name, values, ms, goal, ok, with_ratios=True)

# ---- idle: 0.00 % of a core, at most 1 wake-up a second
idle_seconds = machine['idle_seconds']
idle = {}
for p in present:
    path = results / f'{p}.idle'
    if path.exists():
        idle[p] = [float(x) for x in path.read_text().split()]
ok = None
if 'editor' in idle:
    ok = f'{idle["editor"][0]:.2f}' == '0.00' and idle['editor'][1] <= 1
window_figure(f'idle, program open, no input, {idle_seconds} s: processor time, wake-ups',
              idle, lambda v: f'{v[0]:.2f} % of a core, {v[1]:.1f} wake-ups/s',
              '0.00 %, at most 1 wake-up/s', ok)
if 'editor' in idle:
    other_figure(f'idle editor, its scheduler time (exact), {idle_seconds} s', f'{idle["editor"][2]:.3f} % of a core')


def idle_of(name):
    path = results / name
    return [float(x) for x in path.read_text().split()] if path.exists() else None


for backend, name in (('pulse', 'PulseAudio (a null sink)'), ('alsa', 'ALSA (its null device)')):
    audio = idle_of(f'editor.idle.audio.{backend}')
    if audio:
        rung = (results / f'editor.bell_threads.{backend}').read_text().strip()
        after = (results / f'editor.idle_threads.{backend}').read_text().strip()
        other_figure(f'idle editor after three rings of the bell, {name} as SDL picks it, {idle_seconds} s',
                     f'{audio[0]:.2f} % of a core, {audio[1]:.1f} wake-ups/s (scheduler: {audio[2]:.3f} %); '
                     f'threads while ringing {rung}, afterwards {after}',
                     '0.00 %, 0 wake-ups/s', f'{audio[0]:.2f}' == '0.00' and audio[1] == 0 and int(rung) > 1)
prompt, later = idle_of('editor.idle.prompt'), idle_of('editor.idle.prompt_later')
if prompt and later:
    other_figure("a prompt's caret (F10's question), its first 10 s after the key",
                 f'{prompt[1]:.2f} wake-ups/s, {prompt[0]:.2f} % of a core', 'at most 4.5 wake-ups/s',
                 prompt[1] <= 4.5)
    other_figure('... the 10 s after them (the caret lit steadily)',
                 f'{later[1]:.2f} wake-ups/s, {later[0]:.2f} % of a core', '0 wake-ups/s', later[1] == 0)

# ---- start-up: at most 0.8 x the SDL floor's, under half the fastest peer's
startups = int(machine['startups'])
values, counts = median_of('startup')
ok = None
goal = "at most 0.8 x the SDL floor's, under half the fastest paint program's"
peers = [values[p] for p in ('mtpaint', 'grafx2') if p in values]
if 'editor' in values and 'sdl' in values and peers and counts['editor'] == startups:
    goal += f' ({ms(min(0.8 * values["sdl"], min(peers) / 2))})'
    ok = values['editor'] <= 0.8 * values['sdl'] and values['editor'] < min(peers) / 2
window_figure(f'start-up to first full picture, median of {startups}', values, ms, goal, ok, with_ratios=True)

# ---- memory, in MiB: under 16 MiB in the worst case (below)
hwm = {p: int((results / f'{p}.hwm').read_text()) / 1024 for p in present if (results / f'{p}.hwm').exists()}
window_figure('peak resident size (VmHWM) after the keys and clicks, editor with a 90x49 sprite', hwm,
              lambda mib: f'{mib:.1f} MiB', '', None, with_ratios=True)
worst = results / 'editor.worst_hwm'
if worst.exists() and worst.read_text().strip():
    mib = int(worst.read_text()) / 1024
    strokes = (results / 'editor.worst_strokes').read_text().strip()
    saves = (results / 'editor.worst_saves').read_text().strip()
    other_figure(f'peak resident size, worst case: {strokes} long drags on 90x49 40 ms apart, each followed by F1, '
                 f'undo and redo, a save and its bell after every 50 ({saves} files saved), a bell before; '
                 'PulseAudio',
                 f'{mib:.1f} MiB', 'under 16 MiB', mib < 16)
for status in sorted(results.glob('editor.status*')):
    other_figure(f'the editor ({status.name}) ended with status', status.read_text().strip(), 'status 0', False)


# ---- headless: the Google Benchmark programs
def load(name):
    path = results / name
    if not path.exists() or path.stat().st_size == 0:
        return {}
    # A benchmark timed by its own stopwatch runs as NAME/manual_time, one
    # timed by the wall clock as NAME/real_time, and one with a measuring
    # time of its own has NAME/min_time:T before that.
    return {re.sub(r'/min_time:[0-9.]+', '', b['run_name']).removesuffix('/manual_time').removesuffix('/real_time'): b
            for b in json.loads(path.read_text())['benchmarks'] if b.get('aggregate_name') == 'median'}


def micro(b):
    return b['real_time'] * {'ns': 1e-3, 'us': 1.0, 'ms': 1e3, 's': 1e6}[b['time_unit']]


screen, editor = load('screen.json'), load('editor.json')
grid = screen.get('redrawGrid lines 90x49')
other_figure('redrawGrid lines of a 90x49 grid (headless, median of 5)',
             f'{micro(grid):.2f} us' if grid else 'not measured', 'under 20 us', micro(grid) < 20 if grid else None)
move = editor.get('BM_CursorMove90x49')
# A cursor move is pollMouse, the erase and a whole redrawGrid with cursor
# and readout, and the picture handed to the host, on the real editor; each
# editing command below is the same with the cells it changes drawn too.
# Counter "each": seconds per action, the measured keys alone.
move_us = move['each'] * 1e6 if move else None
other_figure('cursor move with a whole redrawGrid, 90x49 (headless)',
             f'{move_us:.2f} us' if move else 'not measured', 'under 20 us', move_us < 20 if move else None)
paint = editor.get('BM_MousePaint90x49')
if paint:
    other_figure('mouse paint with a whole redrawGrid, 90x49 (headless)', f'{paint["each"] * 1e6:.2f} us')


def beside_move(us):
    return f'{us:.2f} us ({us / move_us:.2f} x the cursor move)' if move_us else f'{us:.2f} us'


fill = editor.get('BM_FillWholeGrid90x49')
if fill:
    fill_us = fill['each'] * 1e6
    other_figure('F: fill of the whole 90x49 grid, all 4,410 cells (headless)', beside_move(fill_us),
                 'as fast as a cursor move: at most 2 x its time', fill_us <= 2 * move_us if move_us else None)
commands = [
    ('BM_ReplaceBackground90x49', 'R: replace the walk cycle\'s background, 3,300 cells'),
    ('BM_ReplaceCheckerboard90x49', 'R: replace one colour of a checkerboard, 2,205 cells apart'),
    ('BM_MirrorLeftRight90x49', 'H: mirror the walk cycle left to right'),
    ('BM_MirrorLeftRightDetail90x49', 'H: mirror detail everywhere (every cell changes)'),
    ('BM_MirrorTopBottom90x49', 'V: mirror the walk cycle top to bottom'),
    ('BM_MirrorTopBottomDetail90x49', 'V: mirror detail everywhere'),
    ('BM_ShiftRight90x49', 'Shift+Right: shift the walk cycle'),
    ('BM_ShiftRightDetail90x49', 'Shift+Right: shift detail everywhere'),
    ('BM_LineCornerToCorner90x49', 'L: line from corner to corner'),
    ('BM_FrameStep90x49', 'PgDn/PgUp: step between two walk cycle frames'),
    ('BM_FrameStepDetail90x49', 'PgDn/PgUp: step between two frames that differ everywhere'),
    ('BM_UndoWholeGridFill90x49', 'Ctrl+Z: undo a whole-grid fill'),
]
for name, what in commands:
    b = editor.get(name)
    if b:
        us = b['each'] * 1e6
        other_figure(f'{what}, 90x49 (headless)', beside_move(us), 'at most 2 x the cursor move',
                     us <= 2 * move_us if move_us else None)
tool = load('tool.json')
for name, what in [('BM_MaskOf13Frames90x49', 'mask of 13 frames of 90x49 (26 records out)'),
                   ('BM_PackOf20Frames90x49', 'pack of 20 sprite files of 90x49 into one')]:
    b = tool.get(name)
    if b:
        ms = micro(b) / 1000
        other_figure(f'the tool: {what}, {b["bytes"] / 1000:.1f} kB written, saved', f'{ms:.2f} ms',
                     'under 10 ms', ms < 10)
opened = editor.get('BM_OpenFile27Frames90x49')
if opened:
    other_figure('open a file of 27 frames of 90x49 to the editor screen (headless)',
                 f'{opened["each"] * 1e3:.3f} ms')
start = editor.get('BM_StartupToFirstFrame')
if start:
    other_figure('start-up to first frame on the headless host', f'{micro(start) / 1000:.3f} ms')
for name, b in screen.items():
    if name != 'redrawGrid lines 90x49':
        other_figure(f'{name} (headless)', f'{micro(b):.3f} us')

# ---- the soak run
soak = (results / 'soak').read_text().strip().splitlines() if (results / 'soak').exists() else ['not run']
soak_ok = len(soak) == 1 and soak[0].startswith('soak:')
other_figure('soak run (headless, random keys, mouse and saves)', soak[0].removeprefix('soak: '),
             'no problem, every save verified', soak_ok)
for problem in soak[1:]:
    lines.append(f'  {problem}')

# ---- the web page
web = results / 'web'
if web.exists():
    for line in web.read_text().splitlines():
        figure, measured, goal, met = (line.split('|') + ['', '', ''])[:4]
        other_figure(figure, measured, goal, None if met == '' else met == '1')
if (results / 'web.note').exists():
    lines.append((results / 'web.note').read_text().strip())

# ---- out
print(f'measured {machine["date"]}: {machine["cores"]} cores of {machine["cpu"]}, {machine["memory"]}, '
      f'Debian {machine["debian"]}, SDL {machine["sdl"]}, '
      f'mtpaint {machine["mtpaint"]}, grafx2 {machine["grafx2"]}, Xvfb')
for line in lines:
    print(line)

print()
print('Markdown for the README:')
print()
print(f'Measured with `bench/measure.sh` on {machine["date"][:10]}: {machine["cores"]} cores of '
      f'{machine["cpu"]}, {machine["memory"]}, Debian {machine["debian"]}, SDL {machine["sdl"]}, a Release build; '
      f'mtpaint {machine["mtpaint"]} and grafx2 {machine["grafx2"]} from Debian; each program under an Xvfb '
      'of its own, the same XTest input and pixel read-back for all, in interleaved rounds; each program, its X '
      'server and its probe on cores of their own, every program on every set of those cores in turn, one set '
      'a round. A ratio "x SDL" is to the SDL floor (bench/bare_sdl.cpp: '
      "SDL's video and a window whose framebuffer puts only the rectangle it changed), "
      '"x Xlib" to the Xlib floor (bench/bare_xlib.cpp: the X server draws the rectangle), both in this run.')
print()
shown = [p for p in order if p in present]
print('| figure (median) | ' + ' | '.join(column[p] for p in shown) + ' | goal | |')
print('|---' * (len(shown) + 3) + '|')
for figure, cells, goal, v in window_rows:
    print(f'| {figure} | ' + ' | '.join(cells[p] for p in shown) + f' | {goal} | {v} |')
print()
print(machine['inputs'])
print()
print('| figure | measured | goal | |')
print('|---|---|---|---|')
for figure, measured, goal, v in other_rows:
    print(f'| {figure} | {measured} | {goal} | {v} |')
sys.exit(1 if missed else 0)
