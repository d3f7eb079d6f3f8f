// What the page makes of stored sprites with the companion tool, and the
// frames of an animation on the page: two sprites saved in the editor, a
// mask of each (two see-through colours), a pack of both, the loader
// program of the pack in both forms, the pack opened with its frames, a
// frame painted on, and after a reload the unsaved work continued with
// every frame. Every file the page stores or offers is compared with the
// file this test computes itself.
//
// node page_sprites_test.mjs PAGE_DIR
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import {
  Checks, cellsOf, editorLayout, egaColour, framesFile, instructionBackground, launchBrowser, probes, same, servePage,
  spriteFile,
} from './page_support.mjs';

const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node page_sprites_test.mjs PAGE_DIR');
  process.exit(2);
}

const checks = new Checks();
const check = checks.check.bind(checks);
const downloads = mkdtempSync(join(tmpdir(), 'morv-downloads-'));
const server = await servePage(pageDir);
const browser = await launchBrowser(puppeteer);
const { gridLeft, gridTop, pitch, previewLeft, previewTop } = editorLayout;
const yellow = egaColour(14);

// The two sprites of 4 by 3 cells the editor saves below.
const first = ['1000', '0000', '0000'];
const second = ['1200', '0000', '0000'];
// A mask: colour 15 where the cell is `colour`, 0 elsewhere; and the sprite
// with those cells 0.
const maskOf = (rows, colour) => rows.map((r) => [...r].map((c) => (parseInt(c, 16) === colour ? 'f' : '0')).join(''));
const without = (rows, colour) => rows.map((r) => [...r].map((c) => (parseInt(c, 16) === colour ? '0' : c)).join(''));

async function downloaded(name) {
  for (let i = 0; i < 200; ++i) {
    if (existsSync(join(downloads, name))) return readFileSync(join(downloads, name));
    await new Promise((r) => setTimeout(r, 25));
  }
  return null;
}

// The bytes of a stored sprite, through its Download link.
const stored = (page, name) => page.evaluate(async (n) => {
  const link = document.querySelector(`#sprites li[data-name="${n}"] a.sprite-file`);
  return link ? Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())) : null;
}, name).then((bytes) => (bytes ? Buffer.from(bytes) : null));
const status = (page) => page.evaluate(() => document.getElementById('status-text').textContent);

try {
  const page = await browser.newPage();
  checks.watch(page, 'page');
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  const { until, pixelIs, inkInCell, pixels } = probes(page);

  const save = async (name) => {
    await page.keyboard.press('F3');
    await inkInCell(10, 10, 'the save question');
    await page.keyboard.type('y');
    await page.keyboard.press('Enter');
    await until(() => document.body.dataset.input === 'line', null, 'the name prompt');
    await page.keyboard.type(name);
    await page.keyboard.press('Enter');
    await until((n) => !!document.querySelector(`#sprites li[data-name="${n}"]`), name, `${name} listed`);
    await until(() => document.body.dataset.input === 'key', null, 'the note that it was saved');
    await page.keyboard.press('Space');
    await until(() => document.body.dataset.input === 'pointer', null, 'the editor screen again');
  };
  const previewShows = async (rows, what) => {
    const points = [];
    rows.forEach((row, y) => [...row].forEach((_, x) => points.push([previewLeft + x, previewTop + y])));
    const want = rows.flatMap((row) => [...row].map((c) => egaColour(parseInt(c, 16))));
    for (let i = 0; i < 100; ++i) {
      const got = await pixels(points);
      if (got.every((p, k) => same(p, want[k]))) return check(true, what);
      await new Promise((r) => setTimeout(r, 20));
    }
    return check(false, what);
  };
  const labelShown = () => page.evaluate(() => {
    // Ink in text row 1 from column 66, where "frame N of M" goes.
    const d = document.getElementById('screen').getContext('2d').getImageData(65 * 8, 0, 14 * 8, 14).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) return true;
    return false;
  });

  await pixelIs(0, 0, instructionBackground, 'the instruction screen');
  await page.keyboard.press('Space');
  await until(() => document.body.dataset.input === 'line', null, 'the size prompt');
  await page.keyboard.type('4,3');
  await page.keyboard.press('Enter');
  await pixelIs(gridLeft + 4 * pitch, gridTop + 2, yellow, 'the editor screen');
  await page.keyboard.press('Space');
  await save('walk-1.spr');
  await page.keyboard.press('F1');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Space');
  await save('walk-2.spr');
  check(Buffer.compare(await stored(page, 'walk-2.spr'), spriteFile(4, 3, cellsOf(second))) === 0,
    'the two sprites are saved and stored');

  // A mask of each: colour 0 see-through, then colour 1.
  const maskCase = async (name, colour, rows, made) => {
    await page.select('#see-through', String(colour));
    await page.click(`#sprites li[data-name="${name}"] button.mask`);
    const listed = await until((n) => !!document.querySelector(`#sprites li[data-name="${n}"]`), made,
      `${made} listed`).catch(() => false);
    const want = framesFile(4, 3, [cellsOf(maskOf(rows, colour)), cellsOf(without(rows, colour))]);
    const kept = listed ? await stored(page, made) : null;
    const offered = await downloaded(made);
    check(kept !== null && kept.equals(want) && offered !== null && offered.equals(want),
      `Mask of ${name} with colour ${colour} see-through: ${made} is stored and downloaded, the mask then the ` +
      'sprite without that colour');
    check(await status(page) === `${made}: mask 0; sprite 8`,
      `the page says where the mask and the sprite start (${await status(page)})`);
  };
  await maskCase('walk-1.spr', 0, first, 'walk-1-mask.spr');
  await maskCase('walk-2.spr', 1, second, 'walk-2-mask.spr');

  // A pack of the two sprites, ticked, in the list's order.
  check(await page.evaluate(() => document.getElementById('pack').disabled), 'nothing ticked: no pack to make');
  await page.click('#sprites li[data-name="walk-2.spr"] input.pick');
  await page.click('#sprites li[data-name="walk-1.spr"] input.pick');
  await page.$eval('#pack-name', (field) => { field.value = 'walk.spr'; });
  await page.click('#pack');
  await until(() => !!document.querySelector('#sprites li[data-name="walk.spr"]'), null, 'walk.spr listed')
    .catch(() => false);
  const walk = framesFile(4, 3, [cellsOf(first), cellsOf(second)]);
  const packed = await stored(page, 'walk.spr');
  const packOffered = await downloaded('walk.spr');
  check(packed !== null && packed.equals(walk) && packOffered !== null && packOffered.equals(walk),
    'Pack: walk.spr is stored and downloaded, the records of walk-1.spr and walk-2.spr back to back');
  check(await status(page) === 'walk.spr: walk-1.spr: word 0, 4 by 3; walk-2.spr: word 8, 4 by 3',
    `the page says where each record of the pack starts (${await status(page)})`);
  await page.$eval('#pack-name', (field) => { field.value = 'walk-1.spr'; });
  await page.click('#sprites li[data-name="walk-1.spr"] input.pick');
  await page.click('#pack');
  check(/walk-1\.spr: a stored sprite has that name/.test(await status(page)) &&
    (await stored(page, 'walk-1.spr')).equals(spriteFile(4, 3, cellsOf(first))),
  'a pack under the name of a stored sprite is refused, and the sprite stays as it was');
  const stripSize = await page.evaluate(async () => {
    const link = document.querySelector('#sprites li[data-name="walk.spr"] a.sprite-png');
    const bytes = new DataView(await (await fetch(link.href)).arrayBuffer());
    return [bytes.getUint32(16), bytes.getUint32(20)];
  });
  check(same(stripSize, [64, 24]), `the PNG of the pack holds both frames side by side (${stripSize})`);

  // The loader program, with BLOAD and with DATA lines.
  await page.click('#sprites li[data-name="walk.spr"] button.loader');
  const program = (await downloaded('walk.bas') || '').toString();
  rmSync(join(downloads, 'walk.bas'), { force: true });
  await page.click('#loader-data');
  await page.click('#sprites li[data-name="walk.spr"] button.loader');
  const withData = (await downloaded('walk.bas') || '').toString();
  const lines = program.split('\n');
  check(lines[0] === "' walk.spr: 2 records of 4 by 3 pixels, 32 data bytes" &&
    lines.includes('SCREEN 12') && lines.includes('DIM sprite%(0 TO 15)  \' 16 words hold the 32 data bytes') &&
    lines.includes('BLOAD "walk.spr", VARPTR(sprite%(0))') &&
    lines.some((l) => /^PUT \(\d+, \d+\), sprite%\(0\), PSET$/.test(l)) &&
    lines.some((l) => /^PUT \(\d+, \d+\), sprite%\(8\), PSET$/.test(l)),
  'Loader program: walk.bas loads walk.spr into 16 words and puts both records');
  check(/^DATA /m.test(withData) && /READ/.test(withData) && !/BLOAD/.test(withData) &&
    /sprite%\(8\)/.test(withData), 'with DATA lines: the data is in the program, no BLOAD');

  // The pack opens with its frames, as in the editor.
  await page.click('#sprites li[data-name="walk.spr"] button.open');
  await inkInCell(10, 10, 'the quit question before the pack opens');
  await page.keyboard.type('y');
  await page.keyboard.press('Enter');
  await pixelIs(0, 0, instructionBackground, 'the instruction screen of the run with the pack');
  await page.keyboard.press('Space');
  await pixelIs(gridLeft + 4 * pitch, gridTop + 2, yellow, 'the editor screen of the pack');
  await previewShows(first, 'the pack opens at its first frame');
  check(await labelShown(), 'with two frames the editor screen says which is on view');
  await page.keyboard.press('PageDown');
  await previewShows(second, 'PgDn shows the second frame');

  // A cell painted on the second frame: the unsaved work holds both frames.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Space');
  const edited = ['1200', '0000', '1000'];
  await previewShows(edited, 'the second frame painted on');
  await until(() => !!document.querySelector('#sprites li.unsaved') && document.body.dataset.storage === 'stored',
    null, 'the unsaved work kept', 5000);
  await page.reload();
  await pixelIs(0, 0, instructionBackground, 'the instruction screen after the reload');
  const keptWork = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/unsaved/unsaved work.spr'))));
  const bothFrames = framesFile(4, 3, [cellsOf(first), cellsOf(edited)]);
  check(keptWork.equals(bothFrames), 'the unsaved work kept is the sprite with both frames, as a save writes it');
  await page.click('#sprites li.unsaved button');
  await until(() => document.body.dataset.program === 'running' && document.body.dataset.ending === 'closed', null,
    'the program started again with the unsaved work');
  await pixelIs(0, 0, instructionBackground, 'the instruction screen of the continued work');
  await page.keyboard.press('Space');
  await pixelIs(gridLeft + 4 * pitch, gridTop + 2, yellow, 'the editor screen of the continued work');
  await previewShows(first, 'the continued work starts at its first frame');
  await page.keyboard.press('PageDown');
  await previewShows(edited, 'and its second frame holds the cell painted before the reload');
} catch (e) {
  check(false, `the run went on without a fault (${e.message})`);
} finally {
  await browser.close();
  await server.close();
  rmSync(downloads, { recursive: true, force: true });
}
process.exit(checks.finish());
