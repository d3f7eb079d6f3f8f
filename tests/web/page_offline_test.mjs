// The page as an installed program: its manifest and icons, and after one
// visit it opens and runs with the network gone, its stored sprites with
// it. A new build (another service worker, its cache named after that
// build) replaces the cached one: it is installed on the next visit, the
// old cache goes, and the visit after shows the new page.
//
// node page_offline_test.mjs PAGE_DIR
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { Checks, instructionBackground, launchBrowser, probes, servePage } from './page_support.mjs';

const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node page_offline_test.mjs PAGE_DIR');
  process.exit(2);
}

const checks = new Checks();
const check = checks.check.bind(checks);
// A copy of the page that the test can turn into a "new build".
const copy = mkdtempSync(join(tmpdir(), 'morv-page-'));
cpSync(pageDir, copy, { recursive: true });
const server = await servePage(copy);
const browser = await launchBrowser(puppeteer);

const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).sort());

try {
  // What makes it installable.
  const manifest = JSON.parse(readFileSync(join(pageDir, 'morvantilux.webmanifest'), 'utf8'));
  const icons = Object.fromEntries(manifest.icons.map((i) => [i.sizes, i.src]));
  check(manifest.name === 'MORVANTILUX' && manifest.display === 'standalone' && !!manifest.theme_color &&
    manifest.start_url === 'morvantilux.html', 'the manifest names the program, its start and a standalone display');
  for (const size of [192, 512]) {
    const file = icons[`${size}x${size}`];
    const bytes = file ? readFileSync(join(pageDir, file)) : null;
    check(bytes !== null && bytes.subarray(1, 4).toString() === 'PNG' && pngSize(bytes).join() === `${size},${size}`,
      `the manifest's ${size} icon is a ${size} by ${size} PNG`);
  }
  const worker = readFileSync(join(pageDir, 'morvantilux-sw.js'), 'utf8');
  const build = /const CACHE = 'morvantilux-([0-9a-f]{16})'/.exec(worker);
  check(build !== null, `the service worker's cache is named after the build (${build && build[1]})`);

  const page = await browser.newPage();
  checks.watch(page, 'page');
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  const { pixelIs, until } = probes(page);
  await pixelIs(0, 0, instructionBackground, 'the instruction screen');
  const favicon = await page.evaluate(() => document.querySelector('link[rel="icon"]').getAttribute('href'));
  check(favicon === icons['192x192'], `the icon is the page's favicon (${favicon})`);
  await until(async () => {
    const registration = await navigator.serviceWorker.ready;
    return !!registration.active && registration.active.state === 'activated';
  }, null, 'the service worker');
  const first = await cacheNames(page);
  check(first.length === 1 && first[0] === `morvantilux-${build[1]}`, `one cache, named after the build (${first})`);

  // A sprite in the storage, for the offline visit to list.
  await page.evaluate(() => {
    FS.writeFile('/sprites/kept.spr', new Uint8Array([0xfd, 0, 0, 0, 0, 1, 0, 1]));
    return new Promise((resolve) => FS.syncfs(false, resolve));
  });

  // The network goes; the page opens all the same and runs.
  server.served.offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  check(await pixelIs(0, 0, instructionBackground, 'the instruction screen offline'),
    'with the network gone the page opens and the program runs');
  check(await until(() => !!document.querySelector('#sprites li[data-name="kept.spr"]'), null, 'the stored sprite'),
    'offline, the stored sprites are listed');
  await page.focus('#screen');
  await page.keyboard.press('Space');
  check(await until(() => document.getElementById('screen').height === 350, null, 'the size prompt offline'),
    'offline, a key leaves the instructions');
  await page.setOfflineMode(false);
  server.served.offline = false;

  // A new build: another page and a worker whose cache has another name.
  const newBuild = 'feedfacecafebeef';
  writeFileSync(join(copy, 'morvantilux-sw.js'), worker.replace(build[1], newBuild));
  writeFileSync(join(copy, 'morvantilux.html'),
    readFileSync(join(copy, 'morvantilux.html'), 'utf8').replace('<title>', '<!-- the new build -->\n<title>'));
  await page.reload();  // the next visit finds the new worker and installs it
  check(await until((name) => caches.keys().then((n) => n.length === 1 && n[0] === name), `morvantilux-${newBuild}`,
    'the new build\'s cache alone'), 'on the next visit the new build\'s cache replaces the old one');
  await page.reload();
  check(await page.evaluate(() => document.documentElement.outerHTML.includes('the new build')),
    'the visit after shows the new build');
} catch (e) {
  check(false, `the run went on without a fault (${e.message})`);
} finally {
  await browser.close();
  await server.close();
  rmSync(copy, { recursive: true, force: true });
}
process.exit(checks.finish());
