// The page on touch screens, driven by taps only as a finger would: a phone
// (390 by 844 CSS pixels, three device pixels to one) and a tablet (1280 by
// 800), each with touch emulation and a profile of its own. One session
// each: leave the instructions with a tap, type the size into the soft
// keyboard's field, paint by tap and by drag, take a colour by a long
// press, step the colour, move and paint with the on-screen keys, undo and
// redo, save, paint on, reload, and continue the unsaved work. On the phone
// the picture spans the screen's width (measured on a screenshot) and a
// 16 by 16 sprite's cells are at least 8 CSS pixels wide.
//
// node page_touch_test.mjs PAGE_DIR
import puppeteer from 'puppeteer-core';

import {
  Checks, editorLayout, egaColour, instructionBackground, launchBrowser, probes, servePage, spriteFile,
} from './page_support.mjs';

const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node page_touch_test.mjs PAGE_DIR');
  process.exit(2);
}

const profiles = [
  { name: 'phone', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: 'tablet', viewport: { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: true, hasTouch: true } },
];
const { gridLeft, gridTop, pitch, previewLeft, previewTop } = editorLayout;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const checks = new Checks();
const check = checks.check.bind(checks);
const server = await servePage(pageDir);
const browser = await launchBrowser(puppeteer);

// Where a device pixel of a screenshot (PNG, base64) has one colour: the
// first and last x of row y that do, decoded in the page itself.
async function screenshotRow(page, y, rgb) {
  const shot = await page.screenshot({ encoding: 'base64', captureBeyondViewport: false });
  return page.evaluate(async (data, row, want) => {
    const picture = new Image();
    picture.src = 'data:image/png;base64,' + data;
    await picture.decode();
    const c = new OffscreenCanvas(picture.width, picture.height);
    const g = c.getContext('2d');
    g.drawImage(picture, 0, 0);
    const d = g.getImageData(0, row, picture.width, 1).data;
    const hits = [];
    for (let x = 0; x < picture.width; ++x) {
      if (d[4 * x] === want[0] && d[4 * x + 1] === want[1] && d[4 * x + 2] === want[2]) hits.push(x);
    }
    return { width: picture.width, hits };
  }, shot, y, rgb);
}

async function session(profile) {
  const name = profile.name;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  checks.watch(page, name);
  await page.setViewport(profile.viewport);
  await page.goto(server.url);
  const { until, pixelIs, box, canvasSize } = probes(page);
  const ratio = profile.viewport.deviceScaleFactor;

  // A point of the frame on the page, through the canvas's box (which is
  // larger than the view when the working area is enlarged).
  const at = async (fx, fy) => {
    const b = await box();
    const [fw, fh] = await canvasSize();
    return { x: b.left + fx * b.width / fw, y: b.top + fy * b.height / fh };
  };
  const cell = (c, r) => at(gridLeft + c * pitch + 2.5, gridTop + r * pitch + 2.5);
  const tapAt = async (p) => page.touchscreen.tap(p.x, p.y);
  // A tap where the program waits for a key, once it does.
  const tapForKey = async (what) => {
    await until(() => document.body.dataset.input === 'key', null, what);
    await tapAt(await at(320, 175));
  };
  const tapKey = (code) => page.tap(`#touch-keys [data-code="${code}"]`);
  const cells = new Map();
  const painted = async (what, c, r, attribute) => {
    cells.set(`${c},${r}`, attribute);
    check(await pixelIs(previewLeft + c, previewTop + r, egaColour(attribute), what),
      `${name}: ${what}: the preview pixel ${c},${r} has colour ${attribute}`);
  };

  await pixelIs(0, 0, instructionBackground, 'the instruction screen');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('touch-bar')).display !== 'none' &&
    document.getElementById('line-field').hidden),
  `${name}: the on-screen keys are there, the text field is not (no line is read)`);

  if (name === 'phone') {
    // The picture spans the width: measured on the screen as shown, the
    // instruction screen's background along the middle of the picture.
    const b = await box();
    const row = await screenshotRow(page, Math.round((b.top + b.height / 2) * ratio), instructionBackground);
    const span = row.hits.length ? (row.hits[row.hits.length - 1] - row.hits[0] + 1) / row.width : 0;
    check(span >= 0.95, `${name}: the picture spans ${(span * 100).toFixed(1)} % of the screen's width (at least 95 %)`);
  }

  if (name === 'phone') {
    // Turned on its side the picture fits the height with the side bar
    // beside it, and turned back it spans the width again.
    const layout = () => page.evaluate(() => {
      const v = document.getElementById('view').getBoundingClientRect();
      const side = document.getElementById('side').getBoundingClientRect();
      return { width: v.width, height: v.height, right: v.right, bottom: v.bottom, sideLeft: side.left,
        sideTop: side.top, innerHeight };
    });
    await page.setViewport({ ...profile.viewport, width: 844, height: 390 });
    await until(() => document.getElementById('side').getBoundingClientRect().top < 100, null, 'the side bar beside');
    const turned = await layout();
    await page.setViewport(profile.viewport);
    await until(() => document.getElementById('view').getBoundingClientRect().width > 380, null, 'the picture across');
    const back = await layout();
    check(Math.abs(turned.width * 3 - turned.height * 4) <= 4 && turned.bottom <= turned.innerHeight + 1 &&
      turned.sideLeft >= turned.right - 1 && back.width >= 0.95 * 390 && back.sideTop >= back.bottom - 1,
    `${name}: turned, the picture fits the height with the side bar beside it (${turned.width} by ` +
      `${turned.height}); turned back it spans the width with the side bar below (${back.width} by ${back.height})`);
  }

  // A tap on the picture is the key the instruction screen waits for.
  await tapForKey('the instruction screen waiting for a key');
  await until(() => document.getElementById('screen').height === 350, null, 'the size prompt');
  check(await until(() => !document.getElementById('line-field').hidden &&
    document.activeElement === document.getElementById('line-field'), null, 'the text field'),
  `${name}: a tap leaves the instructions, and the size prompt opens the text field with the focus`);
  await page.type('#line-field', '16,16');
  await page.keyboard.press('Enter');
  await pixelIs(gridLeft + 16 * pitch, gridTop + 2, egaColour(14), 'the editor screen');
  check(await page.evaluate(() => document.getElementById('line-field').hidden),
    `${name}: "16,16" typed in the field made a 16 by 16 sprite, and the field went with the line`);

  if (name === 'phone') {
    // The grid's cells on the screen: its vertical lines along a row
    // through the first row of cells, in the screenshot's device pixels.
    const y = (await at(0, gridTop + 8 * pitch + 2.5)).y;  // row 8: away from the cursor and the pointer
    const row = await screenshotRow(page, Math.round(y * ratio), egaColour(14));
    const lines = row.hits.filter((x, i) => i === 0 || x !== row.hits[i - 1] + 1);
    const gaps = lines.slice(1).map((x, i) => (x - lines[i]) / ratio);
    check(lines.length === 17 && Math.min(...gaps) >= 8,
      `${name}: the 16 cells of a row are on the screen, each at least 8 CSS pixels wide ` +
      `(${lines.length} lines, ${gaps.length ? Math.min(...gaps).toFixed(2) : '-'} to ` +
      `${gaps.length ? Math.max(...gaps).toFixed(2) : '-'} CSS pixels apart)`);
    const view = await page.evaluate(() => document.getElementById('view').getBoundingClientRect().width);
    check(view >= 0.95 * 390, `${name}: the enlarged working area is as wide as the picture (${view} CSS pixels)`);
  }

  // Painting: a tap, a drag, a long press that takes a colour.
  await tapAt(await cell(2, 3));
  await painted('a tap on the cell', 2, 3, 1);
  // A finger moving at half a cell a frame.
  const from = await cell(5, 5);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let c = 5; c <= 9; c += 0.5) {
    const p = await at(gridLeft + c * pitch + 2.5, gridTop + 5 * pitch + 2.5);
    await page.touchscreen.touchMove(p.x, p.y);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
  for (let c = 5; c <= 9; ++c) await painted('a drag along row 5', c, 5, 1);
  await tapKey('F1');
  await tapKey('F1');  // colour 3
  await tapAt(await cell(0, 0));
  await painted('F1 twice on the on-screen keys, a tap', 0, 0, 3);
  const press = await cell(2, 3);  // colour 1
  await page.touchscreen.touchStart(press.x, press.y);
  await sleep(800);
  await page.touchscreen.touchEnd();
  await tapAt(await cell(12, 12));
  await painted('a long press on a cell of colour 1, then a tap', 12, 12, 1);
  // The cursor is on the cell painted last, 12,12: down, right, right, and
  // the space bar.
  await tapKey('ArrowDown');
  await tapKey('ArrowRight');
  await tapKey('ArrowRight');
  await tapKey('Space');
  await painted('the on-screen arrows and space', 14, 13, 1);
  await tapKey('KeyZ');
  cells.delete('14,13');
  check(await pixelIs(previewLeft + 14, previewTop + 13, egaColour(0), 'the undo'),
    `${name}: Undo takes the stroke back`);
  await tapKey('KeyY');
  await painted('Redo', 14, 13, 1);

  // Saving: the question and the name are typed in the field; the note
  // that it was saved waits for a tap.
  await tapKey('F3');
  await until(() => !document.getElementById('line-field').hidden, null, 'the save question');
  await page.type('#line-field', 'y');
  await page.keyboard.press('Enter');
  await sleep(100);
  await until(() => !document.getElementById('line-field').hidden, null, 'the name prompt');
  await page.type('#line-field', 'touch.spr');
  await page.keyboard.press('Enter');
  await until(() => !!document.querySelector('#sprites li[data-name="touch.spr"]'), null, 'the saved sprite listed');
  const savedCells = new Map(cells);
  await tapForKey('the note that the sprite has been saved');
  await pixelIs(gridLeft + 16 * pitch, gridTop + 2, egaColour(14), 'the editor screen after the save');
  const saved = await page.evaluate(async () => {
    const link = document.querySelector('#sprites li[data-name="touch.spr"] a.sprite-file');
    return Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
  });
  check(Buffer.from(saved).equals(spriteFile(16, 16, savedCells)), `${name}: the saved file holds the painted cells`);
  check(await page.evaluate(() => !document.querySelector('#sprites li.unsaved')),
    `${name}: after the save there is no unsaved work to continue`);

  // Painting on keeps the work in the browser's storage.
  await tapAt(await cell(15, 15));
  await painted('a tap after the save', 15, 15, 1);
  check(await until(() => !!document.querySelector('#sprites li.unsaved'), null, 'the unsaved work kept', 5000) &&
    await until(() => document.body.dataset.storage === 'stored', null, 'the page storing its files'),
  `${name}: the stroke after the save is kept as unsaved work`);
  check(await page.evaluate(() => document.body.dataset.persistent !== undefined),
    `${name}: the page asked the browser to keep its storage (${await page.evaluate(() => document.body.dataset.persistent)})`);

  await page.reload();
  await pixelIs(0, 0, instructionBackground, 'the instruction screen after the reload');
  const first = await page.evaluate(() => {
    const item = document.querySelector('#sprites li');
    return item && item.classList.contains('unsaved') ? item.textContent : null;
  });
  check(first !== null && /^Continue unsaved work \(.+\)$/.test(first),
    `${name}: after a reload the list starts with the unsaved work (${first})`);
  await page.tap('#sprites li.unsaved button');
  await until(() => document.body.dataset.program === 'running' && document.body.dataset.ending === 'closed', null,
    'the program started again with the unsaved work');
  await pixelIs(0, 0, instructionBackground, 'the instruction screen of the continued work');
  await tapForKey('the instruction screen of the continued work waiting for a key');
  await pixelIs(gridLeft + 16 * pitch, gridTop + 2, egaColour(14), 'the editor screen of the continued work');
  const wrong = [];
  for (let r = 0; r < 16; ++r) {
    for (let c = 0; c < 16; ++c) {
      const want = egaColour(cells.get(`${c},${r}`) ?? 0);
      const got = await page.evaluate(([x, y]) =>
        Array.from(document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)),
      [previewLeft + c, previewTop + r]);
      if (got.join() !== want.join()) wrong.push(`${c},${r}`);
    }
  }
  check(wrong.length === 0, `${name}: the continued sprite is the unsaved work, cell by cell (${wrong.length} differ)`);
  await context.close();
}

try {
  for (const profile of profiles) {
    try {
      await session(profile);
    } catch (e) {
      check(false, `${profile.name}: the session went on without a fault (${e.message})`);
    }
  }
} finally {
  await browser.close();
  await server.close();
}
process.exit(checks.finish());
