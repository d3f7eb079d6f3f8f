// The editor in a real browser: Debian's chromium, headless, driven over the
// DevTools protocol. One run of the page as a user would make it: the
// instruction screen, a size, painting with the keypad, the separate arrows,
// the space bar and the mouse, a colour change, a save whose download must
// be the file this test computes itself, a reload that still lists the
// sprite, and a quit. Any error in the browser's console fails the run.
//
// node page_test.mjs PAGE_DIR   (the folder with morvantilux.html)
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import {
  Checks, editorLayout, egaColour, instructionBackground, launchBrowser, probes, same, servePage, spriteFile,
} from './page_support.mjs';

const pageDir = process.argv[2];
const spriteName = 'caf\u00e9.spr';  // typed in Latin-1, a UTF-8 name in the page's files
if (!pageDir) {
  console.error('usage: node page_test.mjs PAGE_DIR');
  process.exit(2);
}

const checks = new Checks();
const check = checks.check.bind(checks);
const elsewhere = [];  // requests that went anywhere but the page's server
const downloads = mkdtempSync(join(tmpdir(), 'morv-downloads-'));
const server = await servePage(pageDir);
const browser = await launchBrowser(puppeteer);

try {
  const page = await browser.newPage();
  checks.watch(page, 'page');
  // Nothing is fetched from anywhere but the page's own server.
  const origin = new URL(server.url).origin;
  page.on('request', (r) => {
    const url = r.url();
    if (!url.startsWith(origin + '/') && !url.startsWith('blob:') && !url.startsWith('data:')) elsewhere.push(url);
  });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.setViewport({ width: 1280, height: 800 });
  // The bell's tones, as the page asks Web Audio for them.
  await page.evaluateOnNewDocument(() => {
    window.tones = [];
    const create = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function () {
      const tone = create.call(this);
      const start = tone.start.bind(tone);
      tone.start = (...a) => { window.tones.push({ type: tone.type, hz: tone.frequency.value }); start(...a); };
      return tone;
    };
  });
  await page.goto(server.url);

  const { until, pixels, canvasSize, inkInCell, pixelIs } = probes(page);

  // The instruction screen: mode 12, the background set to red 48, green
  // 33, blue 63, and the title's letters on text row 1 from column 25.
  const background = instructionBackground;
  await pixelIs(0, 0, background, 'the instruction screen');
  check(same(await canvasSize(), [640, 480]), 'the instruction screen is 640 by 480');
  // The picture's size on the page: a whole number of pixels for each of
  // the frame's where that is within a twentieth of what fits (1580 wide
  // leaves 1292 beside the side bar: twice 640), else what fits, 4:3,
  // nearest-neighbour either way.
  const shown = () => page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const stage = document.getElementById('stage');
    return { width: r.width, height: r.height, stageWidth: stage.clientWidth, stageHeight: stage.clientHeight,
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
  });
  await page.setViewport({ width: 1580, height: 1000 });
  await until(() => document.getElementById('screen').getBoundingClientRect().width === 1280, null, 'twice the frame');
  const twice = await shown();
  await page.setViewport({ width: 1280, height: 800 });
  await until(() => document.getElementById('screen').getBoundingClientRect().width !== 1280, null, 'the smaller page');
  const fitted = await shown();
  check(twice.width === 1280 && twice.height === 960 && twice.rendering === 'pixelated' &&
    Math.abs(fitted.width * 3 - fitted.height * 4) <= 4 &&
    (fitted.width === fitted.stageWidth || fitted.height === fitted.stageHeight) && fitted.width % 640 !== 0,
  `the picture: two pixels a pixel where it fits (${twice.width} by ${twice.height}), else as large as fits, 4:3 ` +
    `(${fitted.width} by ${fitted.height} in ${fitted.stageWidth} by ${fitted.stageHeight}), pixelated`);
  const title = 'MORVANTILUX intructions By QEV';
  const inked = await page.evaluate(([first, count, bg]) => {
    const c = document.getElementById('screen').getContext('2d');
    const row = c.getImageData(first * 8, 0, count * 8, 16).data;
    const cells = [];
    for (let cell = 0; cell < count; ++cell) {
      let ink = 0;
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 8; ++x) {
          const i = (y * count * 8 + cell * 8 + x) * 4;
          if (row[i] !== bg[0] || row[i + 1] !== bg[1] || row[i + 2] !== bg[2]) ++ink;
        }
      }
      cells.push(ink);
    }
    return cells;
  }, [24, title.length, background]);
  check([...title].every((ch, i) => (ch === ' ') === (inked[i] === 0)),
    'the title is drawn letter by letter where it belongs, spaces left empty');

  // A key leaves it: the size prompt in mode 9.
  await page.keyboard.press('Space');
  await until(() => document.getElementById('screen').height === 350, null, 'the size prompt');
  check(same(await canvasSize(), [640, 350]), 'the size prompt is in the 640 by 350 mode');
  // With a mouse and a keyboard the page has no keys of its own and no text
  // field, also while a line is read; the keys go to the canvas.
  check(await page.evaluate(() => getComputedStyle(document.getElementById('touch-bar')).display === 'none' &&
    document.getElementById('line-field').hidden && document.activeElement === document.getElementById('screen')),
  'with a mouse and a keyboard there are no on-screen keys and no text field');
  // Its caret blinks: the prompt's row changes by itself, and comes back.
  const rowPixels = () => page.evaluate(() =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 14).data).join());
  const lit = await rowPixels();
  const blinked = await until((before) =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 14).data).join() !== before,
  lit, 'the caret to blink');
  const back = blinked && await until((before) =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 14).data).join() === before,
  lit, 'the caret to blink back');
  check(blinked && back, 'the caret of the size prompt blinks');
  // Alt+Enter in the middle of the answer: full screen, and the Enter
  // stays with the page (were it typed, the answer "10," would end here
  // and the sprite below would not be 10 by 4).
  await page.keyboard.type('10,');
  const altEnter = async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
  };
  const fullScreen = (on) => until((want) => (document.fullscreenElement === document.getElementById('stage')) === want,
    on, on ? 'full screen' : 'leaving full screen');
  await altEnter();
  const full = await fullScreen(true) && await until(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return r.width === window.innerWidth || r.height === window.innerHeight;
  }, null, 'the picture placed in the full screen');
  const shape = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.width, r.height, window.innerWidth, window.innerHeight];
  });
  check(full && Math.abs(shape[0] * 3 - shape[1] * 4) <= 4 && shape[0] <= shape[2] && shape[1] <= shape[3] &&
    (shape[0] === shape[2] || shape[1] === shape[3]),
    `Alt+Enter: full screen, the picture 4:3 and as large as fits (${shape})`);
  await altEnter();
  check(await fullScreen(false), 'Alt+Enter again: back in the page');
  await page.click('#fullscreen');
  check(await fullScreen(true), 'the button: full screen');
  await altEnter();
  await fullScreen(false);
  await page.keyboard.type('4');
  await page.keyboard.press('Enter');
  const yellow = egaColour(14);
  const { gridLeft, gridTop, pitch, previewLeft, previewTop } = editorLayout;
  await pixelIs(gridLeft + 10 * pitch, gridTop + 2, yellow, 'the editor screen with its grid');

  // Keys the browser would act on stay with the program while the canvas has focus.
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.code, e.defaultPrevented]));
  });

  // Painting. The cursor starts on cell 0,0 and the colour is 1.
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const cells = new Map();
  const preview = (x, y) => [previewLeft + x, previewTop + y];
  const paintedBy = async (what, x, y, attribute) => {
    cells.set(`${x},${y}`, attribute);
    check(await pixelIs(...preview(x, y), egaColour(attribute), what),
      `${what}: the preview pixel ${x},${y} has colour ${attribute}`);
    check(await pixelIs(gridLeft + x * pitch + 2, gridTop + y * pitch + 2, egaColour(attribute), what),
      `${what}: the grid cell shows the colour`);
  };
  // The pointer is drawn over the picture: parked beyond the grid's bottom
  // left corner (the driver keeps it on the grid's edge), it covers no painted cell.
  const parkPointer = () => page.mouse.move(box.left + 2, box.top + box.height - 2);
  await parkPointer();
  await page.keyboard.press('Space');
  await paintedBy('space bar', 0, 0, 1);
  await page.keyboard.press('Numpad6');  // the keypad's right arrow
  await page.keyboard.press('Space');
  await paintedBy('keypad right, space', 1, 0, 1);
  await page.keyboard.press('F1');  // colour 2
  await page.keyboard.press('ArrowDown');  // the separate arrows
  await page.keyboard.press('Space');
  await paintedBy('F1, separate down, space', 1, 1, 2);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Space');
  await paintedBy('separate right, space', 2, 1, 2);
  await page.keyboard.press('F1');  // colour 3
  const clickCell = async (x, y) => {
    const fx = gridLeft + x * pitch + 2.5, fy = gridTop + y * pitch + 2.5;
    await page.mouse.click(box.left + fx * box.width / 640, box.top + fy * box.height / 350);
    await parkPointer();
  };
  await clickCell(9, 3);
  await paintedBy('F1, mouse click', 9, 3, 3);
  await clickCell(5, 2);
  await paintedBy('mouse click', 5, 2, 3);
  await page.keyboard.press('Numpad2');  // from the clicked cell, down
  await page.keyboard.press('Space');
  await paintedBy('keypad down from the clicked cell, space', 5, 3, 3);

  await page.keyboard.press('F5');  // the browser's reload; the editor ignores it
  await page.keyboard.press('F12');
  await page.keyboard.press('Tab');
  const seen = await page.evaluate(() => window.keysSeen);
  const allKept = seen.length >= 12 && seen.every(([, prevented]) => prevented);
  check(allKept,
    `F1, F5, F12, Tab, the arrows and space do nothing in the browser (${seen.map(([c]) => c).join(' ')})`);

  // F3 saves: the question, the name, the note that it was saved.
  await page.keyboard.press('F3');
  await inkInCell(10, 10, 'the save question');
  await page.keyboard.type('y');
  await page.keyboard.press('Enter');
  await inkInCell(20, 20, 'the name prompt');
  // A letter of another layout: the key where a US keyboard has ; types é.
  await page.keyboard.type('caf');
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', code: 'Semicolon', key: '\u00e9', text: '\u00e9' });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'Semicolon', key: '\u00e9' });
  await page.keyboard.type('.spr');
  await page.keyboard.press('Enter');
  const listed = await until((name) => !!document.querySelector(`#sprites li[data-name="${name}"]`), spriteName,
    'the saved sprite in the list');
  check(listed, 'the saved sprite is listed beside the canvas');
  await until(() => document.body.dataset.storage === 'stored', null, 'the page storing its files');
  const tones = await page.evaluate(() => window.tones);
  check(tones.length === 1 && tones[0].type === 'square' && tones[0].hz === 880,
    `the save rang the bell once, a square tone (${JSON.stringify(tones)})`);
  await page.keyboard.press('Space');  // back to the editor

  let downloaded = null;
  for (let i = 0; i < 200 && !downloaded; ++i) {
    if (readdirSync(downloads).includes(spriteName)) downloaded = readFileSync(join(downloads, spriteName));
    else await new Promise((r) => setTimeout(r, 25));
  }
  const expected = spriteFile(10, 4, cells);
  check(downloaded !== null, `the save was offered as a download under its name, ${spriteName}`);
  check(downloaded !== null && downloaded.equals(expected),
    `the downloaded file is the sprite file of the painted cells (${expected.length} bytes)`);
  if (downloaded && !downloaded.equals(expected)) {
    console.log('  expected ' + expected.toString('hex'));
    console.log('  got      ' + downloaded.toString('hex'));
  }
  const pngSize = await page.evaluate(async (name) => {
    const link = document.querySelector(`#sprites li[data-name="${name}"] a.sprite-png`);
    if (!link) return null;
    const bytes = new DataView(await (await fetch(link.href)).arrayBuffer());
    return [bytes.getUint32(16), bytes.getUint32(20)];
  }, spriteName);
  check(pngSize !== null && same(pngSize, [80, 32]), 'the PNG link holds the sprite drawn 8 times as large');

  // A reload keeps the sprite.
  await page.reload();
  check(await until((name) => !!document.querySelector(`#sprites li[data-name="${name}"]`), spriteName,
    'the sprite listed after a reload'), 'after a reload the sprite is still listed');
  const kept = await page.evaluate(async (name) => {
    const link = document.querySelector(`#sprites li[data-name="${name}"] a.sprite-file`);
    return Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
  }, spriteName);
  check(Buffer.from(kept).equals(expected), 'the kept sprite has the same bytes');

  // The file button opens the downloaded sprite as `morvantilux FILE`
  // would: the running program (on its instruction screen) closes, starts
  // again with the file, and after the instruction screen the editor shows
  // the sprite's cells, with no size asked.
  await pixelIs(0, 0, background, 'the instruction screen after the reload');
  const previewShows = async (width, height, colourAt, what) => {
    const points = [];
    for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) points.push(preview(x, y));
    const got = await pixels(points);
    const wrong = points.filter((_, i) => !same(got[i], egaColour(colourAt(i % width, Math.floor(i / width)))));
    check(wrong.length === 0, `${what} (${wrong.length} of ${points.length} preview pixels differ)`);
  };
  await (await page.$('#open-file')).uploadFile(join(downloads, spriteName));
  await until(() => document.body.dataset.program === 'running' && document.body.dataset.ending === 'closed', null,
    'the program started again with the file');
  await pixelIs(0, 0, background, 'the instruction screen of the run with the file');
  await page.keyboard.press('Space');
  await pixelIs(gridLeft + 10 * pitch, gridTop + 2, yellow, 'the editor screen of the opened sprite');
  await parkPointer();
  await previewShows(10, 4, (x, y) => cells.get(`${x},${y}`) ?? 0, 'the opened sprite is the saved one, cell by cell');

  // A PNG dropped on the picture while the editor runs: the quit question
  // comes first, and after it the picture opens, one cell a pixel (the
  // list's PNG is the sprite drawn 8 pixels to a cell, so 80 by 32 cells).
  await page.evaluate(async (name) => {
    const link = document.querySelector(`#sprites li[data-name="${name}"] a.sprite-png`);
    const picture = new File([await (await fetch(link.href)).blob()], 'picture.png', { type: 'image/png' });
    const drop = new DataTransfer();
    drop.items.add(picture);
    const event = new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true });
    document.getElementById('stage').dispatchEvent(event);
  }, spriteName);
  await inkInCell(10, 10, 'the quit question before the dropped file opens');
  await page.keyboard.type('y');
  await page.keyboard.press('Enter');
  await pixelIs(0, 0, background, 'the instruction screen of the run with the dropped PNG');
  check(await page.evaluate(() => document.body.dataset.ending) === 'quit', 'the dropped file waited for the quit');
  await page.keyboard.press('Space');
  await pixelIs(gridLeft + 80 * pitch, gridTop + 2, yellow, 'the editor screen of the dropped PNG');
  await parkPointer();
  await previewShows(80, 32, (x, y) => cells.get(`${Math.floor(x / 8)},${Math.floor(y / 8)}`) ?? 0,
    'the dropped PNG opens as its pixels, 80 by 32');

  // F10 quits after its question; the canvas then says the program ended.
  await page.keyboard.press('F10');
  await inkInCell(10, 10, 'the quit question');
  await page.keyboard.type('y');
  await page.keyboard.press('Enter');
  const ended = await until(() => document.body.dataset.program === 'ended', null, 'the ending');
  check(ended && await page.evaluate(() => !document.getElementById('ended').hidden &&
    document.getElementById('ended').textContent.includes('The program has ended.')),
  'after the farewell the page says the program has ended');
  check(await page.evaluate(() => document.body.dataset.ending) === 'quit', 'the ending was the confirmed quit');
  await page.click('#restart');
  check(await pixelIs(0, 0, background, 'the instruction screen after Start again'),
    'Start again shows the instruction screen');
  check(await page.evaluate(() => document.body.dataset.program) === 'running', 'the program runs again');

  // Ctrl+Break typed into the size prompt is another ending (after its note
  // and a key), told the same way.
  await page.keyboard.press('Space');
  await until(() => document.getElementById('screen').height === 350, null, 'the size prompt');
  await page.keyboard.down('Control');
  await page.keyboard.press('Pause');
  await page.keyboard.up('Control');
  await inkInCell(2, 1, 'the note after the break');  // "Hit any key to return to system"
  await page.keyboard.press('Space');
  await until(() => document.body.dataset.program === 'ended', null, 'the ending by Ctrl+Break');
  check(await page.evaluate(() => document.body.dataset.ending === 'break' && !document.getElementById('ended').hidden),
    'Ctrl+Break in a prompt ends the program, and the page says so');

  // A file that is no sprite is refused as the command line refuses it, in
  // one line, and nothing runs.
  await page.evaluate(() => {
    const drop = new DataTransfer();
    drop.items.add(new File(['not a sprite\n'], 'notes.txt', { type: 'text/plain' }));
    const event = new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true });
    document.getElementById('stage').dispatchEvent(event);
  });
  await until(() => document.body.dataset.ending === 'refused', null, 'the refusal of notes.txt');
  const refusal = await page.evaluate(() => document.getElementById('status-text').textContent);
  check(/^morvantilux: notes\.txt: .+/.test(refusal) && !refusal.includes('\n'),
    `a file that is no sprite is refused in one line (${refusal})`);
  check(await page.evaluate(() => !document.getElementById('ended').hidden),
    'after the refusal the page says the program has ended');
} catch (e) {
  check(false, `the run went on without a fault (${e.message})`);
} finally {
  await browser.close();
  await server.close();
  rmSync(downloads, { recursive: true, force: true });
}

check(elsewhere.length === 0, 'the page fetched nothing but its own files' +
  (elsewhere.length ? ': ' + elsewhere.join(' ') : ''));
process.exit(checks.finish());
