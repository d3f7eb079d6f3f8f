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
};

// Serves the files of `dir` (nothing above it) on a free port of 127.0.0.1.
export async function servePage(dir, pageName = 'morvantilux.html') {
  const sent = { bytes: 0, requests: [] };
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(dir, path);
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
    close: () => new Promise((resolve) => server.close(resolve)),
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
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args });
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
