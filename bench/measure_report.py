#!/usr/bin/env python3
"""The report of bench/measure.sh: every figure beside its goal and the other
programs' figures, one line each, then the same as Markdown tables for the
README. Reads the folder of results the script wrote; exits with 1 when a
goal is missed or could not be judged."""
import json
import statistics
import sys
from pathlib import Path

results = Path(sys.argv[1])
machine = dict(line.split(' ', 1) for line in (results / 'machine').read_text().splitlines())
present = machine['programs'].split()
label = {'editor': 'MORVANTILUX', 'mtpaint': 'mtpaint', 'grafx2': 'grafx2', 'sdl': 'bare SDL', 'xlib': 'bare Xlib'}
column = {'editor': 'MORVANTILUX', 'mtpaint': 'mtpaint', 'grafx2': 'grafx2',
          'sdl': 'bare SDL window, software renderer', 'xlib': 'bare Xlib window'}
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


def window_figure(figure, values, text, goal, ok):
    cells = {p: text(values[p]) if p in values else 'not measured' for p in order if p in present}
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


# ---- key and click: faster than mtpaint, at most 3 times the bare Xlib program's
presses = int(machine['presses'])
for figure, name in (('keys', f'key press to changed window pixel, median of {presses}'),
                     ('clicks', f'click to painted pixel, median of {presses}')):
    values, counts = median_of(figure)
    short = [p for p in present if 0 < counts[p] < presses]
    if short:
        name += ' (' + ', '.join(f'{label[p]}: {counts[p]} seen' for p in short) + ')'
    ok = None
    goal = "under mtpaint's, at most 3 x bare Xlib's"
    if 'editor' in values and 'mtpaint' in values and 'xlib' in values and counts['editor'] == presses:
        goal += f' ({ms(min(values["mtpaint"], 3 * values["xlib"])).strip()})'
        ok = values['editor'] < values['mtpaint'] and values['editor'] <= 3 * values['xlib']
    window_figure(name, values, ms, goal, ok)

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
audio = results / 'editor.idle.audio'
if audio.exists():
    a = [float(x) for x in audio.read_text().split()]
    other_figure(f'idle editor with an audio device (SDL disk driver), {idle_seconds} s',
                 f'{a[0]:.2f} % of a core, {a[1]:.1f} wake-ups/s (scheduler: {a[2]:.3f} %)',
                 '0.00 %, at most 1 wake-up/s', f'{a[0]:.2f}' == '0.00' and a[1] <= 1)

# ---- start-up: within 1.1 x the bare SDL program's, under half the fastest peer's
startups = int(machine['startups'])
values, counts = median_of('startup')
ok = None
goal = "at most 1.1 x bare SDL's, under half the fastest paint program's"
peers = [values[p] for p in ('mtpaint', 'grafx2') if p in values]
if 'editor' in values and 'sdl' in values and peers and counts['editor'] == startups:
    goal += f' ({ms(min(1.1 * values["sdl"], min(peers) / 2))})'
    ok = values['editor'] <= 1.1 * values['sdl'] and values['editor'] < min(peers) / 2
window_figure(f'start-up to first full picture, median of {startups}', values, ms, goal, ok)

# ---- memory: under 20 MB
hwm = {p: int((results / f'{p}.hwm').read_text()) / 1024 for p in present if (results / f'{p}.hwm').exists()}
window_figure('peak resident size (VmHWM) after the keys and clicks, editor with a 90x49 sprite', hwm,
              lambda mb: f'{mb:.1f} MB', 'under 20 MB', hwm['editor'] < 20 if 'editor' in hwm else None)
if (results / 'editor.status').exists():
    other_figure('the editor ended with status', (results / 'editor.status').read_text().strip(), 'status 0', False)


# ---- headless: the Google Benchmark programs
def load(name):
    path = results / name
    if not path.exists() or path.stat().st_size == 0:
        return {}
    return {b['run_name']: b for b in json.loads(path.read_text())['benchmarks'] if b.get('aggregate_name') == 'median'}


def micro(b):
    return b['real_time'] * {'ns': 1e-3, 'us': 1.0, 'ms': 1e3, 's': 1e6}[b['time_unit']]


screen, editor = load('screen.json'), load('editor.json')
grid = screen.get('redrawGrid lines 90x49')
other_figure('redrawGrid lines of a 90x49 grid (headless, median of 5)',
             f'{micro(grid):.2f} us' if grid else 'not measured', 'under 20 us', micro(grid) < 20 if grid else None)
move = editor.get('BM_CursorMove90x49')
# A cursor move is pollMouse, the erase and a whole redrawGrid with cursor
# and readout, and the picture handed to the host, on the real editor.
other_figure('cursor move with a whole redrawGrid, 90x49 (headless)',
             f'{move["move"] * 1e6:.2f} us' if move else 'not measured', 'under 20 us',
             move['move'] * 1e6 < 20 if move else None)
paint = editor.get('BM_MousePaint90x49')
if paint:
    other_figure('mouse paint with a whole redrawGrid, 90x49 (headless)', f'{paint["paint"] * 1e6:.2f} us')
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
      'of its own, the same XTest input and pixel read-back for all, in interleaved rounds.')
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
