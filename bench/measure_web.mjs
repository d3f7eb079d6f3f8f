// The web page's figures, each beside its goal: key press to changed canvas
// pixel (and the same for a bare canvas page, the floor of the browser and
// of this way of measuring), the idle processor time of the renderer with
// the editor open, and what the page transfers, raw and compressed.
//
// node bench/measure_web.mjs PAGE_DIR   (bench/measure_web.sh builds it first)
import { readFileSync, readdirSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync, brotliCompressSync, constants } from 'node:zlib';

import { launchBrowser, loadPuppeteer, servePage } from '../tests/web/page_support.mjs';

const pageDir = process.argv[2];
const presses = 40;
const idleSeconds = 10;
const puppeteer = await loadPuppeteer();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's own way of seeing a key reach the screen: the key's time as
// the browser stamped it, then every animation frame until the watched
// canvas pixel differs from what it was; the figure is the time at which
// that frame's look saw it minus the key's, and how many frames it took (1:
// the very next frame). Not the frame's own time stamp: a frame may have
// begun before the key arrived, which would make a figure less than nothing.
const watchScript = (eventType = 'keydown') => {
  window.latency = { results: [] };
  window.addEventListener(eventType, (e) => {
    const c = document.getElementById('screen').getContext('2d');
    const [x, y] = window.latency.point;
    const before = Array.from(c.getImageData(x, y, 1, 1).data).join();
    const start = e.timeStamp;
    let frames = 0;
    const look = () => {
      ++frames;
      if (Array.from(c.getImageData(x, y, 1, 1).data).join() !== before) {
        window.latency.results.push({ ms: performance.now() - start, frames });
      } else if (frames < 60) {
        requestAnimationFrame(look);
      } else {
        window.latency.results.push({ ms: Infinity, frames });
      }
    };
    requestAnimationFrame(look);
  }, { capture: true });
};

async function measureLatency(page, pointOf, key) {
  const results = [];
  for (let i = 0; i < presses; ++i) {
    await page.evaluate((p) => { window.latency.point = p; }, pointOf(i));
    const count = await page.evaluate(() => window.latency.results.length);
    await page.keyboard.press(key(i));
    await page.waitForFunction((n) => window.latency.results.length > n, { timeout: 5000 }, count);
    results.push(await page.evaluate(() => window.latency.results.at(-1)));
    await sleep(30);
  }
  return results;
}

// The same for taps on a touch screen: a tap paints when the finger lifts,
// so the figure runs from its pointerup. `pointOf(i)` gives the canvas
// pixel that the i-th tap changes and the client point to tap.
async function measureTaps(page, pointOf) {
  const results = [];
  for (let i = 0; i < presses; ++i) {
    const { watch, tap } = await pointOf(i);
    await page.evaluate((p) => { window.latency.point = p; }, watch);
    const count = await page.evaluate(() => window.latency.results.length);
    await page.touchscreen.tap(tap.x, tap.y);
    await page.waitForFunction((n) => window.latency.results.length > n, { timeout: 5000 }, count);
    results.push(await page.evaluate(() => window.latency.results.at(-1)));
    await sleep(30);
  }
  return results;
}

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};
const summary = (results) => {
  const ms = results.map((r) => r.ms);
  const frames = results.map((r) => r.frames);
  return { median: median(ms), worst: Math.max(...ms), medianFrames: median(frames), worstFrames: Math.max(...frames) };
};

// Processor time of the browser's renderer processes, from /proc, in seconds.
function rendererSeconds(browserPid) {
  let total = 0;
  const ticks = 100;  // USER_HZ on Linux
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmd = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer')) continue;
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppidChain = Number(fields[1]);
      if (!isDescendant(ppidChain, browserPid)) continue;
      total += (Number(fields[11]) + Number(fields[12])) / ticks;
    } catch { /* the process went */ }
  }
  return total;
}
function isDescendant(pid, ancestor) {
  for (let p = pid, hops = 0; p > 1 && hops < 10; ++hops) {
    if (p === ancestor) return true;
    try {
      const stat = readFileSync(`/proc/${p}/stat`, 'utf8');
      p = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch { return false; }
  }
  return false;
}
async function idleCpu(browser, seconds) {
  const pid = browser.process().pid;
  const c0 = rendererSeconds(pid);
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const c1 = rendererSeconds(pid);
  return (100 * (c1 - c0)) / ((performance.now() - t0) / 1000);
}

const rows = [];
const row = (figure, measured, goal, met) =>
  rows.push([figure, measured, goal, met === undefined ? '' : met ? 'met' : 'MISSED']);

const server = await servePage(pageDir);
const browser = await launchBrowser(puppeteer);
const floorDir = mkdtempSync(join(tmpdir(), 'morv-floor-'));
try {
  // The floor: a bare canvas that paints a pixel on each key-down.
  writeFileSync(join(floorDir, 'floor.html'), `<!doctype html>
<canvas id="screen" width="640" height="350" tabindex="0"></canvas>
<script>const c = document.getElementById('screen'); const g = c.getContext('2d'); let n = 0;
c.addEventListener('keydown', (e) => {
  e.preventDefault(); g.fillStyle = n++ % 2 ? '#000' : '#fff'; g.fillRect(10, 10, 1, 1);
});
c.focus();</script>`);
  const floorServer = await servePage(floorDir, 'floor.html');
  const floorPage = await browser.newPage();
  await floorPage.goto(floorServer.url);
  await floorPage.evaluate(watchScript);
  const floor = summary(await measureLatency(floorPage, () => [10, 10], () => 'KeyA'));
  const floorIdleCpu = await idleCpu(browser, idleSeconds);
  // The floor of a blinking caret: the bare canvas blinking a block at the caret's pace.
  await floorPage.evaluate(() => {
    const g = document.getElementById('screen').getContext('2d');
    let on = false;
    setInterval(() => { on = !on; g.fillStyle = on ? '#aaa' : '#000'; g.fillRect(100, 100, 8, 2); }, 229);
  });
  const floorBlinkCpu = await idleCpu(browser, idleSeconds);
  // The floor of a tap: the same bare canvas on the phone, painting its
  // pixel when a finger lifts.
  const floorPhone = await browser.newPage();
  await floorPhone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await floorPhone.goto(floorServer.url);
  await floorPhone.evaluate(() => {
    const c = document.getElementById('screen');
    const g = c.getContext('2d');
    let n = 0;
    c.addEventListener('pointerup', () => { g.fillStyle = n++ % 2 ? '#000' : '#fff'; g.fillRect(10, 10, 1, 1); });
  });
  await floorPhone.evaluate(watchScript, 'pointerup');
  const floorTaps = summary(await measureTaps(floorPhone, async () => ({ watch: [10, 10], tap: { x: 100, y: 100 } })));
  await floorPhone.close();
  await floorPage.close();
  await floorServer.close();

  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 800 });
  // The page's wake-ups: every timer and animation frame callback it gets.
  await page.evaluateOnNewDocument(() => {
    window.morvWakeups = 0;
    const setTimer = window.setTimeout.bind(window);
    window.setTimeout = (f, ms, ...rest) =>
      setTimer((...args) => { ++window.morvWakeups; if (typeof f === 'function') f(...args); }, ms, ...rest);
    const frame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => frame((t) => { ++window.morvWakeups; f(t); });
  });
  await page.goto(server.url);
  await page.waitForFunction(() => document.body.dataset.program === 'running');
  await sleep(500);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('screen').height === 350);
  await page.keyboard.type('90,10');
  // The size prompt: its caret blinks for ten seconds after the last key,
  // then stays lit. Measured from just after the key to just before ten
  // seconds, and over the ten seconds after them.
  const wakeups = () => page.evaluate(() => window.morvWakeups);
  await sleep(300);
  let w0 = await wakeups();
  const promptCpu = await idleCpu(browser, 9.4);
  const promptWakeups = ((await wakeups()) - w0) / 9.4;
  await sleep(600);
  w0 = await wakeups();
  const promptLaterCpu = await idleCpu(browser, idleSeconds);
  const promptLaterWakeups = ((await wakeups()) - w0) / idleSeconds;
  await page.keyboard.press('Enter');
  await sleep(1000);
  await page.evaluate(watchScript);
  // The keypad's right arrow moves the cursor one cell; the new cell's
  // outline crosses the grid's top line, where the pixel changes colour.
  const editor = summary(await measureLatency(page, (i) => [150 + 5 * (i + 1) + 2, 50], () => 'Numpad6'));
  await sleep(1000);
  const editorCpu = await idleCpu(browser, idleSeconds);

  // The phone: 390 by 844 CSS pixels, touch, a 16 by 16 sprite, whose
  // working area the page shows enlarged; each tap paints a blank cell.
  const phone = await browser.newPage();
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await phone.goto(server.url);
  await phone.waitForFunction(() => document.body.dataset.input === 'key');
  await phone.touchscreen.tap(195, 100);
  await phone.waitForFunction(() => document.body.dataset.input === 'line');
  await phone.type('#line-field', '16,16');
  await phone.keyboard.press('Enter');
  await phone.waitForFunction(() => document.body.dataset.input === 'pointer');
  await sleep(1000);
  await phone.evaluate(watchScript, 'pointerup');
  const taps = summary(await measureTaps(phone, async (i) => {
    const c = i % 16;
    const r = Math.floor(i / 16);
    const place = await phone.evaluate(([fx, fy]) => {
      const b = document.getElementById('screen').getBoundingClientRect();
      const s = document.getElementById('screen');
      return { x: b.left + fx * b.width / s.width, y: b.top + fy * b.height / s.height };
    }, [150 + 5 * c + 2.5, 50 + 5 * r + 2.5]);
    return { watch: [40 + c, 50 + r], tap: place };
  }));
  await phone.close();

  const frame = 1000 / 60;
  row('key press to changed canvas pixel, editor (median, worst)',
    `${editor.median.toFixed(1)} ms, ${editor.worst.toFixed(1)} ms`, 'within one frame', editor.medianFrames <= 1);
  row('  in animation frames (median, worst)', `${editor.medianFrames}, ${editor.worstFrames}`, '');
  row('tap to changed canvas pixel, phone (390x844, touch; median, worst)',
    `${taps.median.toFixed(1)} ms, ${taps.worst.toFixed(1)} ms`, 'the next animation frame', taps.medianFrames <= 1);
  row('  in animation frames (median, worst)', `${taps.medianFrames}, ${taps.worstFrames}`, '');
  row('tap to changed canvas pixel, bare canvas on the phone (floor)',
    `${floorTaps.median.toFixed(1)} ms, ${floorTaps.worst.toFixed(1)} ms`, '');
  row('  in animation frames (median, worst)', `${floorTaps.medianFrames}, ${floorTaps.worstFrames}`, '');
  row('key press to changed canvas pixel, bare canvas (floor)',
    `${floor.median.toFixed(1)} ms, ${floor.worst.toFixed(1)} ms`, '');
  row('  in animation frames (median, worst)', `${floor.medianFrames}, ${floor.worstFrames}`, '');
  row(`idle renderer, editor screen (${idleSeconds} s)`, `${editorCpu.toFixed(2)} % of a core`, '< 1 %', editorCpu < 1);
  row('  bare canvas with nothing to do (floor)', `${floorIdleCpu.toFixed(2)} % of a core`, '');
  row("size prompt, its caret's first 10 s after the key: the page's wake-ups, the renderer",
    `${promptWakeups.toFixed(2)} wake-ups/s, ${promptCpu.toFixed(2)} % of a core`, 'at most 4.5 wake-ups/s',
    promptWakeups <= 4.5);
  row('  the 10 s after them (the caret lit steadily)',
    `${promptLaterWakeups.toFixed(2)} wake-ups/s, ${promptLaterCpu.toFixed(2)} % of a core`, '0 wake-ups/s',
    promptLaterWakeups === 0);
  row(`  bare canvas blinking a block as often (floor)`, `${floorBlinkCpu.toFixed(2)} % of a core`, '');

  // What the page transferred, and what it would with compression.
  const files = server.sent.requests.filter((r) => r.status === 200);
  const raw = files.reduce((n, r) => n + r.bytes, 0);
  const names = [...new Set(files.map((r) => r.path))];
  const once = names.map((p) => readFileSync(join(pageDir, p)));
  const rawOnce = once.reduce((n, b) => n + b.length, 0);
  const gzip = once.reduce((n, b) => n + gzipSync(b, { level: 9 }).length, 0);
  const brotliOptions = { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } };
  const brotli = once.reduce((n, b) => n + brotliCompressSync(b, brotliOptions).length, 0);
  row(`page transferred (${names.join(', ')})`, `${(rawOnce / 1000).toFixed(1)} kB`, '< 1000 kB', rawOnce < 1e6);
  row('  compressed, gzip -9', `${(gzip / 1000).toFixed(1)} kB`, '< 400 kB', gzip < 4e5);
  row('  compressed, brotli 11', `${(brotli / 1000).toFixed(1)} kB`, '< 400 kB', brotli < 4e5);
  if (raw !== rawOnce) row('  (requests in all, with the reload-free run)', `${(raw / 1000).toFixed(1)} kB`, '');
} finally {
  await browser.close();
  await server.close();
  rmSync(floorDir, { recursive: true, force: true });
}

if (process.env.MORV_WEB_FIGURES === 'lines') {
  // For bench/measure.sh: FIGURE|MEASURED|GOAL|MET, MET 1 met, 0 missed, empty without a goal.
  for (const [figure, measured, goal, met] of rows) {
    const judged = met === 'met' ? '1' : met === 'MISSED' ? '0' : '';
    console.log([figure.replace(/^  /, '... '), measured, goal, judged].join('|'));
  }
} else {
  const w = Math.max(...rows.map((r) => r[0].length));
  const v = Math.max(...rows.map((r) => r[1].length));
  console.log(`${'figure'.padEnd(w)} | ${'measured'.padEnd(v)} | goal`);
  for (const [figure, measured, goal, met] of rows) {
    console.log(`${figure.padEnd(w)} | ${measured.padEnd(v)} | ${goal}${met ? '  ' + met : ''}`);
  }
}
process.exit(rows.some((r) => r[3] === 'MISSED') ? 1 : 0);
