// Every file the page cannot open is named beside the picture in one line,
// as the command line names it ("morvantilux: NAME: why"), and costs the
// running program nothing: a dropped folder, a file the browser cannot
// read, one over the 16 MB the editor reads (refused before a byte of it is
// read into memory), the names "", "." and "..", and a file that is no
// sprite. Folders and large files are dropped from disk as a user drops
// them (the DevTools drag events), the others made in the page.
//
// node page_refusals_test.mjs PAGE_DIR
import { mkdirSync, mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { Checks, editorLayout, egaColour, launchBrowser, probes, servePage } from './page_support.mjs';

const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node page_refusals_test.mjs PAGE_DIR');
  process.exit(2);
}

const checks = new Checks();
const check = checks.check.bind(checks);
const files = mkdtempSync(join(tmpdir(), 'morv-refusals-'));
mkdirSync(join(files, 'walk cycle'));
const sized = (name, bytes) => {
  writeFileSync(join(files, name), '');
  truncateSync(join(files, name), bytes);  // a hole: nothing is written
  return join(files, name);
};
const mb16 = 16 * 2 ** 20;

// What is dropped, how, and the line it must get.
const cases = [
  { what: 'a dropped folder', disk: join(files, 'walk cycle'),
    line: /^morvantilux: walk cycle: is a folder, not a sprite file or a PNG$/ },
  { what: 'a 3 GB file', disk: sized('film.spr', 3 * 2 ** 30), large: true,
    line: /^morvantilux: film\.spr: far too large for a sprite file or a PNG of at most 90 by 49 pixels$/ },
  { what: 'a file a byte over 16 MB', disk: sized('big.png', mb16 + 1), large: true,
    line: /^morvantilux: big\.png: far too large for a sprite file or a PNG of at most 90 by 49 pixels$/ },
  { what: 'a file the browser cannot read', made: 'locked.spr',
    line: /^morvantilux: locked\.spr: cannot be read: the browser was not allowed to read it$/ },
  { what: 'a file named ""', made: '', line: /^morvantilux: a file without a name cannot be opened$/ },
  { what: 'a file named "."', made: '.', line: /^morvantilux: \.: not a name a file can have$/ },
  { what: 'a file named ".."', made: '..', line: /^morvantilux: \.\.: not a name a file can have$/ },
  { what: 'a file that is no sprite, while the editor runs', made: 'notes.txt',
    line: /^morvantilux: notes\.txt: not a sprite file: .+$/ },
];

const server = await servePage(pageDir);
const browser = await launchBrowser(puppeteer);
try {
  const page = await browser.newPage();
  checks.watch(page, 'page');
  await page.setViewport({ width: 1280, height: 800 });
  // Every read of a file's bytes, with the file's size; "locked.spr" is one
  // the browser fails to read, as it does when the file is gone or locked.
  await page.evaluateOnNewDocument(() => {
    window.reads = [];
    const read = Blob.prototype.arrayBuffer;
    Blob.prototype.arrayBuffer = function () {
      window.reads.push(this.size);
      if (this.name === 'locked.spr') {
        return Promise.reject(new DOMException('The requested file could not be read', 'NotReadableError'));
      }
      return read.call(this);
    };
    for (const name of ['text', 'stream', 'slice']) {
      const original = Blob.prototype[name];
      Blob.prototype[name] = function (...a) { window.reads.push(this.size); return original.apply(this, a); };
    }
    const readAs = FileReader.prototype.readAsArrayBuffer;
    FileReader.prototype.readAsArrayBuffer = function (blob) { window.reads.push(blob.size); return readAs.call(this, blob); };
  });
  await page.goto(server.url);
  const { until, pixelIs, box } = probes(page);
  const { gridLeft, gridTop, previewLeft, previewTop } = editorLayout;

  // The editor runs with a painted cell: whatever is refused, it goes on.
  await until(() => document.body.dataset.program === 'running', null, 'the program');
  await page.focus('#screen');
  await page.keyboard.press('Space');
  await until(() => document.getElementById('screen').height === 350, null, 'the size prompt');
  await page.keyboard.type('4,4');
  await page.keyboard.press('Enter');
  await pixelIs(gridLeft + 4 * 5, gridTop + 2, egaColour(14), 'the editor screen');
  const b = await box();
  await page.mouse.move(b.left + 2, b.top + b.height - 2);  // the pointer off the cells
  await page.keyboard.press('Space');
  await pixelIs(previewLeft, previewTop, egaColour(1), 'the first cell painted');

  const cdp = await page.createCDPSession();
  const dropFromDisk = async (path) => {
    const r = await page.evaluate(() => {
      const b = document.getElementById('stage').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    const at = { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
    const data = { items: [], files: [path], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  };
  const dropMade = (name) => page.evaluate((n) => {
    const drop = new DataTransfer();
    drop.items.add(new File([n === 'notes.txt' ? 'not a sprite\n' : '\xfd'], n));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true }));
  }, name);
  const statusLine = () => page.evaluate(() => !document.getElementById('status').hidden &&
    document.getElementById('status-text').textContent);

  for (const c of cases) {
    await page.evaluate(() => {
      document.getElementById('status-text').textContent = '';
      document.getElementById('status').hidden = true;
      window.reads.length = 0;
    });
    if (c.disk) await dropFromDisk(c.disk); else await dropMade(c.made);
    let line = null;
    try {
      await until(() => !document.getElementById('status').hidden, null, `the line for ${c.what}`, 5000);
      line = await statusLine();
    } catch (e) { /* no line: the check below says so */ }
    check(line !== null && c.line.test(line), `${c.what}: one line beside the picture (${JSON.stringify(line)})`);
    if (c.large) {
      const reads = await page.evaluate(() => window.reads);
      check(reads.length === 0, `${c.what}: refused before any of it is read (${reads.length} reads)`);
    }
    const still = await page.evaluate(() => document.body.dataset.program === 'running' &&
      document.getElementById('ended').hidden);
    check(still, `${c.what}: the program runs on, asked nothing`);
  }

  // The editor took no notice: no question came, and the next keys paint.
  await page.focus('#screen');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Space');
  check(await pixelIs(previewLeft + 1, previewTop, egaColour(1), 'the second cell painted') &&
    (await page.evaluate(() => document.getElementById('screen').height)) === 350,
  'after every refusal the editor paints on where it was');
} catch (e) {
  check(false, `the run went on without a fault (${e.message})`);
} finally {
  await browser.close();
  await server.close();
  rmSync(files, { recursive: true, force: true });
}
process.exit(checks.finish());
