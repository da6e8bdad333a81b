// Measures the browser build: the gzip and brotli size of every served file, the bytes a first visit moves over
// the wire, the time from navigation to the first frame drawn in headless Chromium on localhost (on a
// first visit and on later ones served from the service worker's copy), and what drawing costs: the CPU
// of all of Chromium's processes on the game's screens and the frame intervals with the CPU slowed 4x,
// each beside the same figure for a minimal reference page (reference.html) measured in the same run.
// Usage: node tests/web/measure.mjs [RUNS] [--before DIST] [--dpr N]   (after cmake --build --preset web)
//   --before DIST   also measures another build (say, of an earlier commit) side by side
//   --dpr N         the drawing figures at N device pixels a CSS pixel (default 3)
import {copyFileSync, mkdtempSync, readdirSync, readFileSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, relative, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

import {chromium} from 'playwright-core';

import {startServer} from '../../web/serve.mjs';
import {CHROMIUM, DIST, PHONE, Trace, ev, firstFrame, startAll} from './harness.mjs';

const args = process.argv.slice(2);
const beforeAt = args.indexOf('--before');
const beforeDist = beforeAt >= 0 ? resolve(args.splice(beforeAt, 2)[1]) : null;
const dprAt = args.indexOf('--dpr');
const dpr = dprAt >= 0 ? Number(args.splice(dprAt, 2)[1]) : 3;
const runs = Number(args[0] || 7);

function files(dir) {
  return readdirSync(dir).flatMap((n) => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
}

const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The files as built; the compressed copies beside them (FILE.br, FILE.gz) are what the server sends.
console.log('file                         raw        gzip      brotli');
let raw = 0, gz = 0, br = 0;
for (const f of files(DIST).filter((f) => !/\.(br|gz)$/.test(f)).sort()) {
  const bytes = readFileSync(f), z = gzipSync(bytes, {level: 9}).length;
  const b = brotliCompressSync(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: 11}}).length;
  raw += bytes.length;
  gz += z;
  br += b;
  console.log(relative(DIST, f).padEnd(26), kb(bytes.length).padStart(10), kb(z).padStart(10), kb(b).padStart(10));
}
console.log('total'.padEnd(26), kb(raw).padStart(10), kb(gz).padStart(10), kb(br).padStart(10));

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

// --- what drawing costs

// The phone page the drawing figures are taken on: 390 x 844 CSS pixels at 3x (or --dpr).
const PHONE3 = {viewport: {width: 390, height: 844}, deviceScaleFactor: dpr, hasTouch: true, isMobile: true};
const SETTLE_MS = 2000, CPU_MS = 8000, FRAMES_MS = 5000, SLIDE_MS = 4000;
const TICKS = 100;  // clock ticks a second in /proc/<pid>/stat (getconf CLK_TCK)

// CPU seconds used so far by every process below this one (Chromium's browser, renderers, GPU, ...).
function childCpuSeconds() {
  const procs = new Map();
  for (const pid of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(pid)) continue;
    let stat;
    try { stat = readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch { continue; }
    // Fields after the command name, which is in parentheses and may hold spaces.
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    procs.set(Number(pid), {ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12])});
  }
  const mine = (pid) => {
    for (let p = procs.get(pid); p; p = procs.get(p.ppid)) if (p.ppid === process.pid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, p] of procs) if (mine(pid)) ticks += p.ticks;
  return ticks / TICKS;
}

// Share of one core that Chromium uses over CPU_MS, as a percentage.
async function cpuPercent(page) {
  const c0 = childCpuSeconds(), t0 = Date.now();
  await page.waitForTimeout(CPU_MS);
  return (100 * (childCpuSeconds() - c0)) / ((Date.now() - t0) / 1000);
}

// Median and 95th percentile of the animation frame intervals over FRAMES_MS, in ms.
async function frameIntervals(page, ms = FRAMES_MS) {
  const d = await page.evaluate((ms) => new Promise((done) => {
    const out = [], start = performance.now();
    let last = null;
    const f = (t) => {
      if (last !== null) out.push(t - last);
      last = t;
      if (performance.now() - start > ms) done(out);
      else requestAnimationFrame(f);
    };
    requestAnimationFrame(f);
  }), ms);
  const over40 = d.filter((x) => x > 40).length, worst = Math.max(...d);
  d.sort((a, b) => a - b);
  const at = (q) => d[Math.min(d.length - 1, Math.floor(q * d.length))];
  return {median: at(0.5), p95: at(0.95), frames: d.length, over40, worst};
}

// The frame intervals while the settled menu slides out into a race: the tap comes just after the
// measurement starts.
async function slideIntervals(page) {
  const box = await page.locator('#game').boundingBox();
  const measuring = frameIntervals(page, SLIDE_MS);
  await page.waitForTimeout(100);
  await page.touchscreen.tap(box.x + 0.5 * box.width, box.y + 0.84 * box.height);
  return measuring;
}

async function withPage(url, work, {throttle = 1} = {}) {
  const context = await browser.newContext(PHONE3);
  const page = await context.newPage();
  const trace = new Trace(page);
  if (throttle > 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
  }
  await page.goto(url);
  try {
    return await work(page, trace);
  } finally {
    await context.close();
  }
}

// The game's screens: the moving main menu, a question while it draws, the check page at rest.
async function toMenu(page) {
  await firstFrame(page, 30000);
  await page.waitForTimeout(3000 + SETTLE_MS);
}
async function toQuestion(page, trace) {
  await firstFrame(page, 30000);
  await page.waitForTimeout(2500);
  const box = await page.locator('#game').boundingBox();
  const end = Date.now() + 60000;
  while (!trace.has(ev('question'))) {
    if (Date.now() > end) throw new Error('no question within 60 s');
    await page.touchscreen.tap(box.x + 0.5 * box.width, box.y + 0.84 * box.height);
    await page.waitForTimeout(1000);
  }
  // The drawing starts half a second after the question; measure while it draws (20 s in all).
  await page.waitForTimeout(1000);
}
// The question's answer shown and the round's results after it: the player does not answer, so the
// question runs out (about 20 s) and the reveal and the race board follow.
async function toResults(page, trace) {
  await toQuestion(page, trace);
  const end = Date.now() + 60000;
  while (!trace.has(ev('reveal'))) {
    if (Date.now() > end) throw new Error('no reveal within 60 s');
    await page.waitForTimeout(200);
  }
}
async function toCheckPageAtRest(page) {
  await firstFrame(page, 30000);
  await page.waitForTimeout(6000 + SETTLE_MS);
}

const refDir = mkdtempSync(join(tmpdir(), 'dd-reference-'));
copyFileSync(join(dirname(fileURLToPath(import.meta.url)), 'reference.html'), join(refDir, 'reference.html'));
const servers = [await startServer({root: refDir, port: 0}), await startServer({root: DIST, port: 0})];
const builds = [{name: 'this build', url: servers[1].url}];
if (beforeDist) {
  servers.push(await startServer({root: beforeDist, port: 0}));
  builds.unshift({name: 'before', url: servers[2].url});
}
const browser = await chromium.launch({executablePath: CHROMIUM, args: ['--no-sandbox']});
const ref = servers[0].url + 'reference.html';

const refMoving = await withPage(ref, async (p) => (await p.waitForTimeout(SETTLE_MS), cpuPercent(p)));
const refStill = await withPage(ref + '?mode=still', async (p) => (await p.waitForTimeout(SETTLE_MS), cpuPercent(p)));
const refIdle = await withPage(ref + '?mode=idle', async (p) => (await p.waitForTimeout(SETTLE_MS), cpuPercent(p)));
const figures = {};
for (const b of builds) {
  figures[b.name] = {
    menu: await withPage(b.url + '?trace=1', async (p) => (await toMenu(p), cpuPercent(p))),
    question: await withPage(b.url + '?trace=1', async (p, t) => (await toQuestion(p, t), cpuPercent(p))),
    results: await withPage(b.url + '?trace=1', async (p, t) => (await toResults(p, t), cpuPercent(p))),
    rest: await withPage(b.url + '?trace=1&demo=1', async (p) => (await toCheckPageAtRest(p), cpuPercent(p))),
    slowQuestion: await withPage(b.url + '?trace=1', async (p, t) => (await toQuestion(p, t), frameIntervals(p)),
      {throttle: 4}),
    slowMenu: await withPage(b.url + '?trace=1', async (p) => (await toMenu(p), frameIntervals(p)), {throttle: 4}),
    slowSlide: await withPage(b.url + '?trace=1', async (p) => (await toMenu(p), slideIntervals(p)), {throttle: 4}),
  };
}
const refSlow = await withPage(ref, async (p) => (await p.waitForTimeout(SETTLE_MS), frameIntervals(p)), {throttle: 4});
await browser.close();
for (const s of servers) s.server.close();

const pc = (x) => x.toFixed(1) + ' %';
const ms = (f) => `${f.median.toFixed(1)} / ${f.p95.toFixed(1)} ms`;
const long = (f) => `${f.over40} of ${f.frames}, worst ${f.worst.toFixed(0)} ms`;
const table = [
  ['CPU, moving main menu', (f) => pc(f.menu), pc(refMoving), (f) => (f.menu / refMoving).toFixed(2) + ' x',
    '<= 1.25 x'],
  ['CPU, a question while it draws', (f) => pc(f.question), pc(refMoving),
    (f) => (f.question / refMoving).toFixed(2) + ' x', '<= 1.25 x'],
  ['CPU, the reveal and the round\'s results', (f) => pc(f.results), pc(refMoving),
    (f) => (f.results / refMoving).toFixed(2) + ' x', '<= 1.25 x'],
  ['CPU, check page at rest (?demo=1)', (f) => pc(f.rest), pc(refStill), () => '', '<= 3 %'],
  ['frames at 4x slower CPU, a question (median / p95)', (f) => ms(f.slowQuestion), ms(refSlow),
    (f) => (f.slowQuestion.median / refSlow.median).toFixed(2) + ' x', '16.7 / <= 20 ms'],
  ['frames at 4x slower CPU, moving main menu', (f) => ms(f.slowMenu), ms(refSlow),
    (f) => (f.slowMenu.median / refSlow.median).toFixed(2) + ' x', '16.7 / <= 20 ms'],
  ['frames at 4x slower CPU, menu to race slide', (f) => ms(f.slowSlide), ms(refSlow),
    (f) => (f.slowSlide.median / refSlow.median).toFixed(2) + ' x', '16.7 / <= 20 ms'],
  ['  slide frames over 40 ms', (f) => long(f.slowSlide), long(refSlow), () => '', 'none'],
];
const head = ['measure', ...builds.map((b) => b.name), 'reference', 'ratio', 'goal'];
const lines = table.map(([what, fig, refText, ratio, goal]) =>
  [what, ...builds.map((b) => fig(figures[b.name])), refText, ratio(figures[builds.at(-1).name]), goal]);
const widths = head.map((h, i) => Math.max(h.length, ...lines.map((l) => l[i].length)));
const row = (cells) => cells.map((c, i) => (i ? c.padStart(widths[i]) : c.padEnd(widths[i]))).join('  ');
console.log(`\ndrawing on a ${PHONE3.viewport.width}x${PHONE3.viewport.height} page at ` +
  `${PHONE3.deviceScaleFactor}x (CPU: all Chromium processes, ${CPU_MS / 1000} s; ratio: ${builds.at(-1).name} ` +
  'to the reference)');
console.log(row(head));
for (const l of lines) console.log(row(l));
console.log(`reference: moving ${pc(refMoving)}, animation frames drawing nothing ${pc(refStill)}, ` +
  `no animation frames ${pc(refIdle)}`);
