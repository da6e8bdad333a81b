// Shared pieces of the browser tests: the served build, Debian's Chromium, and the trace read from the
// page's console (the build prints one JSON object per line when the address has ?trace=1).
import {existsSync} from 'node:fs';
import {dirname, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

import {startServer} from '../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const DIST = resolve(process.env.DD_WEB_DIST || resolve(here, '../../build/web/dist'));
export const CHROMIUM = process.env.DD_CHROMIUM || '/usr/bin/chromium';

// A phone-sized portrait page with touch, at twice the CSS pixel density.
export const PHONE = {viewport: {width: 405, height: 720}, deviceScaleFactor: 2, hasTouch: true, isMobile: true};

export async function startAll() {
  if (!existsSync(resolve(DIST, 'index.html'))) throw new Error(`${DIST} has no build: run cmake --build --preset web`);
  const {server, url} = await startServer({root: DIST, port: 0});
  const browser = await chromium.launch({executablePath: CHROMIUM, args: ['--no-sandbox']});
  return {server, url, browser, async stop() { await browser.close(); server.close(); }};
}

// Collects trace events from a page and waits for the ones a test needs.
export class Trace {
  constructor(page) {
    this.events = [];
    this.errors = [];
    this.waiters = [];
    page.on('pageerror', (err) => this.errors.push(String(err)));
    page.on('console', (msg) => {
      if (msg.type() !== 'log') return;
      let e;
      try { e = JSON.parse(msg.text()); } catch { return; }
      if (!e || typeof e.ev !== 'string') return;
      this.events.push(e);
      this.waiters = this.waiters.filter((w) => !(w.match(e) && (w.resolve(e), true)));
    });
  }
  // The first event (already seen or still to come) that `match` accepts; fails after `ms`.
  waitFor(match, ms, what) {
    const seen = this.events.find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms; last events:\n` +
        this.events.slice(-15).map((e) => JSON.stringify(e)).join('\n'))), ms);
      this.waiters.push({match, resolve: (e) => { clearTimeout(timer); resolve(e); }});
    });
  }
  has(match) { return this.events.some(match); }
}

export const ev = (name, extra = () => true) => (e) => e.ev === name && extra(e);

// Where an element is on the page (CSS pixels), by its name in the game; null when it is not active.
export function elementCenter(page, name) {
  return page.evaluate((n) => Module.dd.elementCenter(n), name);
}

// Where an element is once it is on the page and has stopped moving (menus slide their panels in).
export async function settledCenter(page, name, ms = 20000) {
  const end = Date.now() + ms;
  let last = null;
  for (;;) {
    const p = await elementCenter(page, name);
    const box = await page.locator('#game').boundingBox();
    const inside = p && p.x > box.x && p.x < box.x + box.width && p.y > box.y && p.y < box.y + box.height;
    if (inside && last && Math.abs(p.x - last.x) < 0.5 && Math.abs(p.y - last.y) < 0.5) return p;
    if (Date.now() > end) throw new Error(`${name} did not settle on the page: ${JSON.stringify(p)}`);
    last = inside ? p : null;
    await page.waitForTimeout(150);
  }
}

// Waits until the first frame has been drawn; returns its time in ms since navigation started.
export async function firstFrame(page, ms = 15000) {
  await page.waitForFunction(() => window.Module && Module.dd && Module.dd.firstFrameMs > 0, null, {timeout: ms});
  return page.evaluate(() => performance.getEntriesByName('dd-first-frame')[0].startTime);
}

// Counts the colours of a screenshot (in the page, which decodes PNG): a blank frame has one or two.
export async function screenshotColours(page) {
  const png = await page.screenshot();
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4 * 7) {  // every 7th pixel is plenty
      const k = (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const total = px.length / 28;
    const top = Math.max(...counts.values());
    return {colours: counts.size, dominantShare: top / total};
  }, png.toString('base64'));
}
