// Measures the browser build: the gzip size of every served file, the bytes a first visit moves over
// the wire, and the time from navigation to the first frame drawn in headless Chromium on localhost,
// on a first visit and on later ones served from the service worker's copy.
// Usage: node tests/web/measure.mjs [RUNS]   (after cmake --build --preset web)
import {readdirSync, readFileSync, statSync} from 'node:fs';
import {join, relative} from 'node:path';
import {gzipSync} from 'node:zlib';

import {DIST, PHONE, firstFrame, startAll} from './harness.mjs';

const runs = Number(process.argv[2] || 7);

function files(dir) {
  return readdirSync(dir).flatMap((n) => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
}

const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

console.log('file                         raw        gzip');
let raw = 0, gz = 0;
for (const f of files(DIST).sort()) {
  const bytes = readFileSync(f), z = gzipSync(bytes, {level: 9}).length;
  raw += bytes.length;
  gz += z;
  console.log(relative(DIST, f).padEnd(26), kb(bytes.length).padStart(10), kb(z).padStart(10));
}
console.log('total'.padEnd(26), kb(raw).padStart(10), kb(gz).padStart(10));

const env = await startAll();
const times = [], wire = [];
for (let i = 0; i < runs; i++) {
  const context = await env.browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(env.url);
  times.push(await firstFrame(page));
  await page.waitForTimeout(500);
  wire.push(bytes);
  await context.close();
}
// A later visit, served by the service worker from its offline copy.
const warm = [];
{
  const context = await env.browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(env.url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 15000});
  for (let i = 0; i < runs; i++) {
    await page.goto(env.url);
    warm.push(await firstFrame(page));
  }
  await context.close();
}
await env.stop();
console.log(`first visit over the wire: ${kb(median(wire))} (headers included)`);
console.log(`navigation to first frame: median ${median(times).toFixed(0)} ms, ` +
  `min ${Math.min(...times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms over ${runs} runs`);
console.log(`later visit (offline copy) to first frame: median ${median(warm).toFixed(0)} ms`);
