// The keys the page shows: the key help beside the picture is the editor's
// command table (the README's key table, which the native tests hold equal
// to it), a wait for a key is said under the picture, and every on-screen
// key of a phone does what its key on a keyboard does. For that, two
// pages open the same sprite of two frames: one gets the keys from the
// keyboard, the other the taps on the phone's on-screen keys, one key
// after the other, and after each their pictures must be the same, and
// changed.
//
// node page_keys_test.mjs PAGE_DIR README
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import {
  Checks, cellsOf, editorLayout, egaColour, framesFile, instructionBackground, launchBrowser, probes, servePage,
} from './page_support.mjs';

const [pageDir, readme] = process.argv.slice(2);
if (!pageDir || !readme) {
  console.error('usage: node page_keys_test.mjs PAGE_DIR README');
  process.exit(2);
}

const checks = new Checks();
const check = checks.check.bind(checks);
const server = await servePage(pageDir);
const browser = await launchBrowser(puppeteer);
const files = mkdtempSync(join(tmpdir(), 'morv-keys-'));
const { gridLeft, gridTop, pitch } = editorLayout;
const yellow = egaColour(14);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The rows of the README's key table, from its header to the first line
// that is no row: [keys, help].
function readmeKeys() {
  const lines = readFileSync(readme, 'utf8').split('\n');
  const first = lines.indexOf('| Key | Does |');
  const rows = [];
  for (let i = first + 2; i < lines.length && lines[i].startsWith('| '); ++i) {
    const cells = lines[i].slice(2, -2).split(' | ');
    rows.push([cells[0], cells.slice(1).join(' | ')]);
  }
  return rows;
}

// A hash of the canvas's pixels, and what the program reads.
const pictureOf = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 0x811c9dc5;
  for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ (d[i] | d[i + 1] << 8 | d[i + 2] << 16), 16777619);
  return `${c.width}x${c.height}:${h >>> 0}`;
});
const keyWaitText = (page) => page.evaluate(() => document.getElementById('key-wait').textContent);

async function keyHelpAndWaits() {
  const page = await browser.newPage();
  checks.watch(page, 'desktop');
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  const { until, pixelIs, inkInCell } = probes(page);
  await pixelIs(0, 0, instructionBackground, 'the instruction screen');

  const shown = await page.evaluate(() => {
    const terms = [...document.querySelectorAll('#key-help dt')];
    return terms.map((dt) => [dt.textContent, dt.nextElementSibling ? dt.nextElementSibling.textContent : '']);
  });
  const wanted = readmeKeys();
  const differ = wanted.filter((row, i) => !shown[i] || shown[i][0] !== row[0] || shown[i][1] !== row[1]);
  check(wanted.length > 20 && shown.length === wanted.length && differ.length === 0,
    `the key help lists the ${wanted.length} rows of the command table in its order, undo and redo among them ` +
    `(${shown.length} shown; ${differ.length} differ${differ.length ? ': ' + differ[0][0] : ''})`);
  check(shown.some(([k]) => k === 'Ctrl+Z') && shown.some(([k]) => k.startsWith('Ctrl+Y')),
    'the key help names undo (Ctrl+Z) and redo (Ctrl+Y)');

  // "press a key (or tap)" while the program waits for a key, and only then.
  const waitText = 'press a key (or tap)';
  check(await until((t) => document.getElementById('key-wait').textContent === t, waitText, 'the note'),
    'the instruction screen: the page says "press a key (or tap)" under the picture');
  await page.keyboard.press('Space');
  await until(() => document.body.dataset.input === 'line', null, 'the size prompt');
  check(await keyWaitText(page) === '', 'the size prompt reads a line: no note');
  await page.keyboard.type('4,4');
  await page.keyboard.press('Enter');
  await pixelIs(gridLeft + 4 * pitch, gridTop + 2, yellow, 'the editor screen');
  check(await until(() => document.getElementById('key-wait').textContent === '', null, 'no note'),
    'the editor screen: no note');
  await page.keyboard.press('F3');
  await inkInCell(10, 10, 'the save question');
  await page.keyboard.type('y');
  await page.keyboard.press('Enter');
  await until(() => document.body.dataset.input === 'line', null, 'the name prompt');
  await page.keyboard.type('waits.spr');
  await page.keyboard.press('Enter');
  const saidAtSave = await until((t) => document.getElementById('key-wait').textContent === t, waitText,
    'the note at "have been saved."', 5000).catch(() => false);
  // The program's own picture holds its own words only: row 20 from column
  // 20 is "waits.spr", then "have been saved." in the next print zone.
  const row = await page.evaluate(() => {
    const c = document.getElementById('screen').getContext('2d').getImageData(0, 19 * 14, 640, 14).data;
    let inked = 0;
    for (let x = 0; x < 640; ++x) {
      let ink = false;
      for (let y = 0; y < 14; ++y) if (c[(y * 640 + x) * 4] || c[(y * 640 + x) * 4 + 1]) ink = true;
      if (ink) ++inked;
    }
    return inked;
  });
  check(saidAtSave && row > 0, `"have been saved." waits for a key: the page says "${waitText}" under the picture`);
  await page.click('#key-wait');
  const back = await until(() => document.body.dataset.input === 'pointer', null, 'the editor screen after the note')
    .catch(() => false);
  check(back && await until(() => document.getElementById('key-wait').textContent === '', null, 'no note'),
    'a click on the note is the key: back on the editor screen, and the note is gone');
  await page.keyboard.press('F10');
  await inkInCell(10, 10, 'the quit question');
  await page.keyboard.type('y');
  await page.keyboard.press('Enter');
  await until(() => document.body.dataset.program === 'ended', null, 'the ending');
  check(await keyWaitText(page) === '', 'after the ending there is no note');
  await page.close();
}

// ---- the on-screen keys against the keyboard --------------------------------

// Each on-screen key (a selector in the bar) and the same key on a
// keyboard (a puppeteer key, with the modifiers held), in an order in which
// each changes the picture of the sprite below: the cursor starts on 0,0
// with colour 1.
const keyTable = [
  { tap: '#touch-keys [data-code="ArrowRight"]', key: 'ArrowRight' },
  { tap: '#touch-keys [data-code="ArrowDown"]', key: 'ArrowDown' },
  { tap: '#touch-keys [data-code="Space"]', key: 'Space' },
  { tap: '#touch-keys [data-code="ArrowLeft"]', key: 'ArrowLeft' },
  { tap: '#touch-keys [data-code="ArrowUp"]', key: 'ArrowUp' },
  { tap: '#touch-keys [data-code="F1"]', key: 'F1' },
  { tap: '#more-keys [data-code="KeyF"]', key: 'f' },
  { tap: '#touch-keys [data-code="KeyZ"]', key: 'z', held: ['Control'] },
  { tap: '#touch-keys [data-code="KeyY"]', key: 'y', held: ['Control'] },
  { tap: '#touch-keys [data-code="F2"]', key: 'F2' },
  { tap: '#more-keys [data-code="KeyR"]', key: 'r' },
  { tap: '#more-keys [data-code="KeyH"]', key: 'h' },
  { tap: '#more-keys [data-code="KeyV"]', key: 'v' },
  { tap: '#more-keys [data-code="ArrowRight"][data-shift]', key: 'ArrowRight', held: ['Shift'] },
  { tap: '#more-keys [data-code="ArrowDown"][data-shift]', key: 'ArrowDown', held: ['Shift'] },
  { tap: '#more-keys [data-code="ArrowLeft"][data-shift]', key: 'ArrowLeft', held: ['Shift'] },
  { tap: '#more-keys [data-code="ArrowUp"][data-shift]', key: 'ArrowUp', held: ['Shift'] },
  { tap: '#more-keys [data-code="KeyP"]', key: 'p' },
  { tap: '#more-keys [data-code="KeyL"]', key: 'l' },
  { tap: '#more-keys [data-code="Escape"]', key: 'Escape' },
  { tap: '#more-keys [data-code="KeyL"]', key: 'l' },
  { tap: '#more-keys [data-code="ArrowRight"][data-ctrl]', key: 'ArrowRight', held: ['Control'] },
  { tap: '#more-keys [data-code="ArrowDown"][data-ctrl]', key: 'ArrowDown', held: ['Control'] },
  { tap: '#more-keys [data-code="KeyL"]', key: 'l' },
  { tap: '#more-keys [data-code="ArrowLeft"][data-ctrl]', key: 'ArrowLeft', held: ['Control'] },
  { tap: '#more-keys [data-code="ArrowUp"][data-ctrl]', key: 'ArrowUp', held: ['Control'] },
  { tap: '#more-keys [data-code="PageDown"]', key: 'PageDown' },
  { tap: '#more-keys [data-code="PageUp"]', key: 'PageUp' },
  { tap: '#more-keys [data-code="KeyN"]', key: 'n', held: ['Control'] },
  { tap: '#more-keys [data-code="Delete"]', key: 'Delete', held: ['Control'] },
  { tap: '#more-keys [data-code="F5"]', key: 'F5' },
  // The questions: each is asked, and "n" takes the editor back.
  { tap: '#touch-keys [data-code="F3"]', key: 'F3', question: true },
  { tap: '#touch-keys [data-code="F10"]', key: 'F10', question: true },
];

// Two frames of 6 by 4 cells, no row or column symmetric.
const fixture = framesFile(6, 4, [
  cellsOf(['110022', '100020', '003300', '403005']),
  cellsOf(['766666', '666666', '666666', '666666']),
]);

async function openFixture(page, leave) {
  const { until, pixelIs } = probes(page);
  await pixelIs(0, 0, instructionBackground, 'the instruction screen');
  await (await page.$('#open-file')).uploadFile(join(files, 'walk.spr'));
  await until(() => document.body.dataset.program === 'running' && document.body.dataset.ending === 'closed', null,
    'the program started with the file');
  await pixelIs(0, 0, instructionBackground, 'the instruction screen of the run with the file');
  await until(() => document.body.dataset.input === 'key', null, 'the wait for a key');
  await leave();
  await pixelIs(gridLeft + 6 * pitch, gridTop + 2, yellow, 'the editor screen of the sprite');
}

async function onScreenKeys() {
  writeFileSync(join(files, 'walk.spr'), fixture);
  const keyboardContext = await browser.createBrowserContext();
  const touchContext = await browser.createBrowserContext();
  const keyboard = await keyboardContext.newPage();
  const touch = await touchContext.newPage();
  checks.watch(keyboard, 'keyboard');
  checks.watch(touch, 'phone');
  await keyboard.setViewport({ width: 1280, height: 800 });
  await touch.setViewport(phone);
  await Promise.all([keyboard.goto(server.url), touch.goto(server.url)]);
  await openFixture(keyboard, () => keyboard.keyboard.press('Space'));
  await openFixture(touch, async () => {
    const b = await probes(touch).box();
    await touch.touchscreen.tap(b.left + b.width / 2, b.top + b.height / 2);
  });

  // On the phone the bar shows the first keys and "More keys"; the keys
  // of the editing commands and the frames come with it; every key is on
  // the screen and large enough for a finger.
  const bar = () => touch.evaluate(() => {
    const shown = [...document.querySelectorAll('#touch-bar button')].filter((b) => b.offsetParent !== null);
    return shown.map((b) => {
      const r = b.getBoundingClientRect();
      return { left: r.left, right: r.right, height: r.height, label: b.textContent };
    });
  });
  const closed = await bar();
  await touch.tap('#more-keys-toggle');
  const open = await bar();
  const fits = (keys) => keys.every((k) => k.left >= 0 && k.right <= phone.width && k.height >= 44);
  check(closed.length === 12 && open.length === 12 + 20 && fits(open) &&
    await touch.evaluate(() => document.getElementById('more-keys-toggle').getAttribute('aria-expanded') === 'true'),
  `phone: the bar shows ${closed.length} keys, "More keys" shows ${open.length - closed.length} more, ` +
    'each within the screen\'s 390 pixels and at least 44 pixels high');

  // The two pictures once `done(keyboard's, phone's)` holds, or after 3 s.
  const settled = async (done) => {
    let pictures = [];
    for (let i = 0; i < 150; ++i) {
      pictures = [await pictureOf(keyboard), await pictureOf(touch)];
      if (done(...pictures)) break;
      await new Promise((r) => setTimeout(r, 20));
    }
    return pictures;
  };
  let before = await pictureOf(keyboard);
  check(before === await pictureOf(touch), 'both pages show the same sprite');
  for (const entry of keyTable) {
    const label = await touch.evaluate((sel) => {
      const b = document.querySelector(sel);
      return b ? (b.getAttribute('aria-label') || b.textContent) : null;
    }, entry.tap);
    if (label === null) {
      check(false, `the on-screen key ${entry.tap} is on the bar`);
      continue;
    }
    for (const held of entry.held || []) await keyboard.keyboard.down(held);
    await keyboard.keyboard.press(entry.key);
    for (const held of [...(entry.held || [])].reverse()) await keyboard.keyboard.up(held);
    await touch.tap(entry.tap);
    if (entry.question) {
      const asked = async (page) => probes(page).until(() => document.body.dataset.input === 'line', null,
        'the question').catch(() => false);
      const both = await asked(keyboard) && await asked(touch);
      await keyboard.keyboard.type('n');
      await keyboard.keyboard.press('Enter');
      await touch.type('#line-field', 'n');
      await touch.keyboard.press('Enter');
      const back = async (page) => probes(page).until(() => document.body.dataset.input === 'pointer', null,
        'the editor screen').catch(() => false);
      const returned = await back(keyboard) && await back(touch);
      const [after, other] = await settled((a, b) => a === b && a === before);
      check(both && returned && after === other && after === before,
        `${label}: asks its question on both pages, and "n" takes both back to the sprite as it was`);
      continue;
    }
    const [after, other] = await settled((a, b) => a === b && a !== before);
    check(after === other && after !== before,
      `${label}: the on-screen key does what the keyboard's ${[...(entry.held || []), entry.key].join('+')} does` +
      (after === before ? ' (the keyboard\'s key changed nothing)' : '') +
      (after !== other ? ' (the pictures differ)' : ''));
    before = after;
  }
  await keyboardContext.close();
  await touchContext.close();
}

try {
  await keyHelpAndWaits();
  await onScreenKeys();
} catch (e) {
  check(false, `the run went on without a fault (${e.message})`);
} finally {
  await browser.close();
  await server.close();
  rmSync(files, { recursive: true, force: true });
}
process.exit(checks.finish());
