// What the page's test and its measurements share: a small web server for
// the page's folder on 127.0.0.1 that counts what it sends, and Debian's
// chromium started headless with a profile of its own.
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the files of `dir` (nothing above it) on a free port of 127.0.0.1.
// `offline = true` makes it drop every request unanswered, as a network that
// is gone; `dir` may be changed to serve another build at the same address.
export async function servePage(dir, pageName = 'morvantilux.html') {
  const sent = { bytes: 0, requests: [] };
  const served = { dir, offline: false };
  const server = createServer((request, response) => {
    if (served.offline) {
      request.socket.destroy();
      return;
    }
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(served.dir, path);
    let body;
    try {
      if (!statSync(file).isFile()) throw new Error('not a file');
      body = readFileSync(file);
    } catch {
      response.writeHead(404).end();
      sent.requests.push({ path, status: 404 });
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store' });
    response.end(body);
    sent.bytes += body.length;
    sent.requests.push({ path, status: 200, bytes: body.length });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/${pageName}`,
    sent,
    served,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

export const chromiumPath = process.env.MORV_CHROMIUM || '/usr/bin/chromium';

// Debian's chromium, headless, quiet on the network, with a fresh profile
// that goes when the browser does.
export async function launchBrowser(puppeteer) {
  const profile = mkdtempSync(join(tmpdir(), 'morv-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  // Chromium names a download in the encoding of its locale's character
  // type, and in the C locale (ASCII) a name beyond ASCII arrives as
  // "download", whatever the page says: the browser gets a UTF-8 one, as a
  // desktop session gives it, whatever the caller's locale.
  const env = { ...process.env, LC_CTYPE: 'C.UTF-8' };
  delete env.LC_ALL;
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args, env });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// puppeteer-core as tests/web/package.json pins it, for scripts outside this folder.
export async function loadPuppeteer() {
  return (await import('puppeteer-core')).default;
}

// ---- what the program shows, computed here ---------------------------------

// A 6-bit palette component as the display shows it.
export const widen = (c) => Math.floor(((c & 63) * 255 + 31) / 63);

// The 16 colours of the editor's modes: blue, green and red at 42, plus 21
// for the bright half.
export function egaColour(attribute) {
  const bright = attribute & 8 ? 21 : 0;
  const level = (bit) => (attribute & bit ? 42 + bright : bright);
  const green = attribute === 6 ? 21 : level(2);  // brown's green is halved
  return [level(4), green, level(1)].map(widen);
}

// The instruction screen's background: red 48, green 33, blue 63.
export const instructionBackground = [widen(48), widen(33), widen(63)];

// Where the editor screen puts its grid and preview, in frame pixels.
export const editorLayout = { gridLeft: 150, gridTop: 50, pitch: 5, previewLeft: 40, previewTop: 50 };

// The image record of a w by h sprite whose cells have the given
// attributes (a Map of "x,y" to attribute): width and height words, then
// each row as four bit planes of ceil(w / 8) bytes, bit 7 the leftmost.
export function imageRecord(width, height, cells) {
  const strip = Math.ceil(width / 8);
  const record = [width & 255, width >> 8, height & 255, height >> 8];
  for (let y = 0; y < height; ++y) {
    for (let plane = 0; plane < 4; ++plane) {
      for (let k = 0; k < strip; ++k) {
        let byte = 0;
        for (let bit = 0; bit < 8; ++bit) {
          const x = k * 8 + bit;
          if (x < width && (cells.get(`${x},${y}`) ?? 0) & (1 << plane)) byte |= 0x80 >> bit;
        }
        record.push(byte);
      }
    }
  }
  return record;
}

// The memory-image file of `data`: marker, segment 0, offset 0, length.
function memoryImage(data) {
  return Buffer.from([0xfd, 0, 0, 0, 0, data.length & 255, data.length >> 8, ...data]);
}

// The sprite file a save writes of a w by h sprite: the planar image
// record followed by zeros, as long as the cell count or the record, which
// ever is longer.
export function spriteFile(width, height, cells) {
  const record = imageRecord(width, height, cells);
  const length = Math.max(width * height, record.length);
  const buffer = new Array(2 * (length + 1)).fill(0);
  record.forEach((b, i) => { buffer[i] = b; });
  return memoryImage(buffer.slice(0, length));
}

// The file of several frames of one size (an array of cell Maps): their
// records back to back, nothing after the last.
export function framesFile(width, height, frames) {
  return memoryImage(frames.flatMap((cells) => imageRecord(width, height, cells)));
}

// The cells of a picture given as rows of hexadecimal digits, one a cell.
export function cellsOf(rows) {
  const cells = new Map();
  rows.forEach((row, y) => [...row].forEach((digit, x) => cells.set(`${x},${y}`, parseInt(digit, 16))));
  return cells;
}

// ---- the checks of one test program ----------------------------------------

// Prints "ok: what" or "FAILED: what", one a line (tests/web/run.sh turns
// them into test cases). Keeps the log of every page it watches (console
// messages and uncaught errors) and prints it once at the end when a check
// failed.
export class Checks {
  constructor() {
    this.passes = 0;
    this.failures = 0;
    this.log = [];
    this.errors = [];
  }

  check(ok, what) {
    console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
    if (ok) ++this.passes; else ++this.failures;
    return ok;
  }

  watch(page, label) {
    page.on('console', (m) => {
      this.log.push(`[${label}] console.${m.type()}: ${m.text()}`);
      if (m.type() === 'error') this.errors.push(m.text());
    });
    page.on('pageerror', (e) => {
      this.log.push(`[${label}] uncaught: ${e}`);
      this.errors.push(String(e));
    });
  }

  // The last checks (no error in any console) and the summary; the exit status.
  finish() {
    this.check(this.errors.length === 0, 'no error in the browser console' +
      (this.errors.length ? ': ' + this.errors.join(' | ') : ''));
    if (this.failures > 0) {
      console.log(`the page's log (${this.log.length} lines):`);
      for (const line of this.log) console.log('  ' + line);
    }
    console.log(`${this.passes} passed, ${this.failures} failed`);
    return this.failures === 0 ? 0 : 1;
  }
}

// ---- reading the page --------------------------------------------------------

// Probes of one page's canvas, in frame pixels.
export function probes(page) {
  // Waits until `probe` (run in the page) is true. A program that is stuck
  // ends the run here: what follows would only wait in vain.
  const until = (probe, arg, what, timeout = 10000) =>
    page.waitForFunction(probe, { timeout, polling: 20 }, arg).then(() => true, () => {
      throw new Error(`timed out waiting for ${what}`);
    });
  return {
    until,
    // Reads canvas pixels as [r, g, b].
    pixels: (points) => page.evaluate((pts) => {
      const c = document.getElementById('screen').getContext('2d');
      return pts.map(([x, y]) => Array.from(c.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, points),
    canvasSize: () => page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.width, c.height];
    }),
    // The canvas's box on the page, CSS pixels.
    box: () => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    }),
    // Waits for ink (anything but black) in a text cell of the 8 by 14 mode-9 font.
    inkInCell: (row, column, what) => until(([r, c]) => {
      const d = document.getElementById('screen').getContext('2d').getImageData((c - 1) * 8, (r - 1) * 14, 8, 14).data;
      for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) return true;
      return false;
    }, [row, column], what),
    pixelIs: (x, y, rgb, what) => until(([px, py, want]) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(px, py, 1, 1).data;
      return d[0] === want[0] && d[1] === want[1] && d[2] === want[2];
    }, [x, y, rgb], what),
  };
}

export const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
