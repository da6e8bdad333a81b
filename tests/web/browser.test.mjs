// The browser build played in headless Chromium: the loading screen on a slow or lost connection, a round
// of the real game, the name field's text box, a new seed each visit, bad saved data, two tabs on one
// origin (saving at one moment, waiting for each other's lock, closing), offline start through the
// service worker, the painter check page, retained drawing (a still screen paints nothing, a question
// repaints small rectangles, kept pixels match a full repaint), and races sent as links (a friend's race
// played out in a second context, the share sheet cancelled or failing, the daily race's link).
// Run through tests/web/run.sh (it builds the web preset first), or `node --test` in this folder.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {PHONE, Trace, elementCenter, ev, firstFrame, screenshotColours, settledCenter, startAll} from './harness.mjs';

let env;
before(async () => { env = await startAll(); });
after(async () => { if (env) await env.stop(); });

async function open(query, {init, initArg, device = PHONE} = {}) {
  const context = await env.browser.newContext(device);
  if (init) await context.addInitScript(init, initArg);
  const page = await context.newPage();
  const trace = new Trace(page);
  await page.goto(env.url + query);
  await firstFrame(page);
  return {context, page, trace};
}

// A point of the canvas given as fractions from its bottom-left corner, in page pixels.
async function at(page, fx, fy) {
  const r = await page.locator('#game').boundingBox();
  return {x: r.x + fx * r.width, y: r.y + (1 - fy) * r.height};
}

async function tap(page, p) { await page.touchscreen.tap(p.x, p.y); }

// Taps `target` every `everyMs` until `done` is in the trace.
async function tapUntil(page, trace, target, done, what, {everyMs = 1000, ms = 30000} = {}) {
  const end = Date.now() + ms;
  while (!trace.has(done)) {
    if (Date.now() > end) return trace.waitFor(done, 0, what);
    const p = typeof target === 'function' ? await target() : target;
    if (p) await tap(page, p);
    await page.waitForTimeout(everyMs);
  }
  return trace.events.find(done);
}

// What the loading screen shows at every animation frame, from the first one the page gets.
function recordLoadingScreen() {
  window.loadingSamples = [];
  (function sample() {
    const screen = document.getElementById('loading');
    if (screen) {
      const style = getComputedStyle(screen);
      window.loadingSamples.push({
        shown: style.display !== 'none', title: screen.querySelector('h1').textContent,
        progress: Number(document.getElementById('progress').getAttribute('aria-valuenow')),
        firstFrame: !!(window.Module && Module.dd && Module.dd.firstFrameMs),
      });
    }
    if (!window.Module || !Module.dd || !Module.dd.firstFrameMs || window.loadingSamples.at(-1).shown)
      requestAnimationFrame(sample);
  })();
}

test('a first load on a slow connection shows the title and a filling progress bar until the first frame',
  {timeout: 60000}, async () => {
    const context = await env.browser.newContext(PHONE);
    await context.addInitScript(recordLoadingScreen);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    // 1.6 Mbit/s down, 150 ms round trips.
    await cdp.send('Network.emulateNetworkConditions',
      {offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 100000});
    await page.goto(env.url);
    const style = await page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('loading')), t = getComputedStyle(document.querySelector('h1'));
      return {background: s.backgroundColor, colour: t.color, weight: t.fontWeight};
    });
    assert.deepEqual(style, {background: 'rgb(255, 246, 233)', colour: 'rgb(30, 42, 68)', weight: '700'});
    await firstFrame(page, 30000);
    await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).display === 'none');
    const samples = await page.evaluate(() => window.loadingSamples);
    const before = samples.filter((s) => !s.firstFrame);
    assert.ok(before.length > 10, `the loading screen was up for ${before.length} frames`);
    assert.ok(before.every((s) => s.shown && s.title === 'Doodle Derby'), 'title shown on every frame before the game');
    assert.equal(before[0].progress, 0);
    const progress = before.map((s) => s.progress);
    assert.ok(progress.every((p, i) => i === 0 || p >= progress[i - 1]), `progress never goes back: ${progress}`);
    const steps = new Set(progress.filter((p) => p > 0 && p < 100));
    assert.ok(steps.size >= 5, `the bar fills in steps: ${[...steps]}`);
    assert.equal(progress.at(-1), 100, 'full once everything has arrived');
    await context.close();
  });

test('a first load that loses the connection says so and loads again on retry', {timeout: 60000}, async () => {
  const context = await env.browser.newContext(PHONE);
  const page = await context.newPage();
  const trace = new Trace(page);
  // The page itself arrives, then the connection is gone: every other request fails as it does offline.
  const offline = (route) => (route.request().url() === env.url ? route.continue() : route.abort('internetdisconnected'));
  await page.route('**/*', offline);
  await page.goto(env.url);
  const message = page.locator('#load-message');
  await message.waitFor({state: 'visible', timeout: 10000});
  assert.match(await message.textContent(), /The game could not be loaded\. Check the internet connection/);
  assert.ok(await page.locator('#retry').isVisible(), 'a button to try again');
  assert.ok(!(await page.locator('#progress').isVisible()), 'no progress bar left behind');
  assert.equal(await page.evaluate(() => !!(window.Module && Module.dd)), false, 'the game did not start');
  await page.unroute('**/*', offline);
  await page.locator('#retry').click();
  await firstFrame(page);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).display === 'none');
  assert.deepEqual(trace.errors, []);
  await context.close();
});

// What the page painted (counted by the painter): paints, and device pixels repainted.
const stats = (page) => page.evaluate(() => ({...Module.dd.stats, canvas: Module.dd.bw * Module.dd.bh}));

// Keeps the canvas's pixels in the page (as `name`); with `against`, returns how many pixels differ
// from those kept under that name by more than a little antialiasing, and how many there are.
const canvasPixels = (page, name, against) => page.evaluate(([name, against]) => {
  const src = Module.dd.canvas, c = new OffscreenCanvas(src.width, src.height), g = c.getContext('2d');
  g.drawImage(Module.dd.grab(), 0, 0);
  const px = (window.ddPixels = window.ddPixels || {})[name] = g.getImageData(0, 0, c.width, c.height).data;
  if (!against) return null;
  const old = window.ddPixels[against];
  if (old.length !== px.length) return {off: -1, total: px.length / 4};
  let off = 0;
  for (let i = 0; i < px.length; i += 4)
    if (Math.abs(px[i] - old[i]) + Math.abs(px[i + 1] - old[i + 1]) + Math.abs(px[i + 2] - old[i + 2]) > 24) off++;
  return {off, total: px.length / 4};
}, [name, against]);

// The kept canvas against the same moment repainted whole (through the same layers: the browser smooths
// text drawn on the transparent overlay differently from text on the opaque frame), in one task of the
// page so that no frame runs in between: how many pixels differ by more than antialiasing does (a stroke
// repainted under a damage clip is rasterised a little differently at its edges: up to about 100 over
// the three channels; ink missing or left behind is off by several hundred), how many there are, and the
// box of those that differ.
const keptAgainstWhole = (page) => page.evaluate(() => {
  const src = Module.dd.canvas;
  const grab = () => {
    const c = new OffscreenCanvas(src.width, src.height), g = c.getContext('2d');
    g.drawImage(Module.dd.grab(), 0, 0);
    return g.getImageData(0, 0, c.width, c.height).data;
  };
  const kept = grab();
  Module.dd.repaintWhole();
  const whole = grab();
  let off = 0, worst = 0, x0 = src.width, y0 = src.height, x1 = 0, y1 = 0;
  for (let i = 0; i < kept.length; i += 4) {
    const d = Math.abs(kept[i] - whole[i]) + Math.abs(kept[i + 1] - whole[i + 1]) + Math.abs(kept[i + 2] - whole[i + 2]);
    if (d <= 150) continue;
    off++;
    worst = Math.max(worst, d);
    const x = (i / 4) % src.width, y = Math.floor(i / 4 / src.width);
    [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x + 1), Math.max(y1, y + 1)];
  }
  return {off, total: kept.length / 4, worst, box: off ? `${x1 - x0}x${y1 - y0} at (${x0}, ${y0})` : ''};
});

// Checks the kept canvas at a moment of the run; `when` names the moment in the message.
async function expectKeptIsWhole(page, when) {
  const {off, total, worst, box} = await keptAgainstWhole(page);
  assert.ok(off <= 0.00002 * total,
    `${when}: ${off} of ${total} pixels differ between the kept canvas and a whole repaint, in ${box}` +
    ` (worst: ${worst} over the three channels)`);
}

test('a round plays in the browser: tap to start, the drawing begins, a pick and a reveal', {timeout: 150000},
  async () => {
    // A damaged analytics entry is kept aside when the start of the race adds to it.
    const {context, page, trace} = await open('?trace=1', {
      init: () => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('DoodleDerby.analytics', '{"not": "a list"');
      },
    });
    // The menu's showcase doodles draw themselves and stand finished for a while: the kept canvas is the
    // whole picture all along.
    for (let i = 0; i < 8; i++) {
      await page.waitForTimeout(1500);
      await expectKeptIsWhole(page, `the menu after ${1.5 * (i + 1)} s`);
    }
    // The lower third of the menu starts the race; keep tapping until the first question is drawn.
    const question = await tapUntil(page, trace, await at(page, 0.5, 0.16), ev('question'), 'question',
      {everyMs: 1500, ms: 45000});
    assert.equal(question.answers.length, 4, 'four answers on the buttons');
    const kept = trace.events.find((e) => e.ev === 'log' && /^Damaged analytics .*DoodleDerby\.analytics/.test(e.text));
    assert.ok(kept, 'the damaged analytics entry is named in the log');
    const asideKeys = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes('analytics.corrupt-')));
    assert.equal(asideKeys.length, 1);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), asideKeys[0]), '{"not": "a list"');
    // While the doodle draws itself, each frame repaints only what changed: the new ink, the timer ring.
    await page.waitForTimeout(1500);
    const s0 = await stats(page);
    await page.waitForTimeout(2000);
    const s1 = await stats(page);
    const frames = s1.paints - s0.paints, share = (s1.area - s0.area) / frames / s1.canvas;
    assert.ok(frames > 30, `the question kept painting (${frames} paints in 2 s)`);
    assert.ok(share < 0.15, `a question frame repaints ${(100 * share).toFixed(1)} % of the canvas`);
    const answer1 = async () => (await elementCenter(page, 'answer1')) || at(page, 0.275, 0.26);
    const pick = await tapUntil(page, trace, answer1, ev('pick', (e) => e.racer === 0), 'pick by the player',
      {everyMs: 1500, ms: 30000});
    assert.equal(pick.button, 1);
    assert.equal(pick.label, question.answers[0]);
    const reveal = await trace.waitFor(ev('reveal'), 60000, 'reveal');
    await expectKeptIsWhole(page, 'the reveal');
    await page.waitForTimeout(1000);
    await expectKeptIsWhole(page, 'the finished doodle after the reveal');
    assert.equal(reveal.scores.length, 3);
    assert.ok(question.answers.includes(reveal.right), `the right answer ${reveal.right} was on a button`);
    const shot = await screenshotColours(page);
    assert.ok(shot.colours > 8 && shot.dominantShare < 0.97, `screenshot looks blank: ${JSON.stringify(shot)}`);
    assert.deepEqual(trace.errors, []);
    await context.close();
  });

// The page frozen (its animation frames held back): the picture on screen with the paper as the element
// beneath the canvas, against the same moment drawn whole into the canvas, paper and all, wherever the
// canvas is clear around a pixel (so the paper shows; edges over it are antialiased differently on a clear
// and on an opaque canvas). Pixels count when their three channels differ by more than 40 together: the
// paper's ink is faint (a tile's doodle two pixels out of place differs by 50 and more, the same paper by
// under 30).
async function backdropAgainstFlat(page) {
  await page.evaluate(() => {
    window.heldFrames = [];
    window.realRaf = window.requestAnimationFrame;
    window.requestAnimationFrame = (f) => (window.heldFrames.push(f), 0);
  });
  await page.waitForTimeout(200);
  await page.evaluate(() => {
    const src = Module.dd.canvas, c = new OffscreenCanvas(src.width, src.height), g = c.getContext('2d');
    g.drawImage(Module.dd.grab(), 0, 0);
    window.keptAlpha = g.getImageData(0, 0, c.width, c.height).data;
  });
  const apart = (await page.screenshot()).toString('base64');
  const tiles = await page.evaluate(() => !!Module.dd.backdrop && Module.dd.backdrop.tiles.style.visibility === 'visible');
  await page.evaluate(() => Module.dd.repaintFlat());
  const flat = (await page.screenshot()).toString('base64');
  const result = await page.evaluate(async ([a, b]) => {
    const load = async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const [pa, pb] = [await load(a), await load(b)];
    const alpha = window.keptAlpha, w = Module.dd.canvas.width, h = Module.dd.canvas.height;
    // Clear here and at the 8 pixels around: the browser's text reaches a pixel further on an opaque canvas.
    const clear = (x, y) => {
      for (let dy = -1; dy <= 1; dy++)
        for (let dx = -1; dx <= 1; dx++) {
          const u = Math.min(w - 1, Math.max(0, x + dx)), v = Math.min(h - 1, Math.max(0, y + dy));
          if (alpha[4 * (v * w + u) + 3] !== 0) return false;
        }
      return true;
    };
    let off = 0, compared = 0;
    if (alpha.length === pa.length)
      for (let i = 0; i < pa.length; i += 4) {
        if (!clear((i / 4) % w, Math.floor(i / 4 / w))) continue;
        compared++;
        if (Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]) > 40) off++;
      }
    window.requestAnimationFrame = window.realRaf;
    for (const f of window.heldFrames) window.requestAnimationFrame(f);
    return {off, compared, total: pa.length / 4};
  }, [apart, flat]);
  return {...result, tiles};
}

test('the paper shown beneath the canvas is the paper drawn into it, all the while it drifts',
  {timeout: 60000}, async () => {
    const {context, page} = await open('?trace=1', {device: {viewport: {width: 390, height: 844},
      deviceScaleFactor: 2, hasTouch: true, isMobile: true}});
    await page.waitForTimeout(3000);
    const places = new Set();
    for (let i = 0; i < 3; i++) {
      places.add(await page.evaluate(() => Module.dd.backdrop && Module.dd.backdrop.tiles.style.transform));
      const {off, compared, total, tiles} = await backdropAgainstFlat(page);
      assert.ok(tiles, 'the paper is shown by the element beneath the canvas');
      assert.ok(compared > 0.3 * total, `the paper shows on ${compared} of ${total} pixels`);
      assert.ok(off <= 0.00002 * total, `${off} of ${compared} pixels of paper differ between the paper beneath ` +
        'the canvas and the paper drawn into it');
      await page.waitForTimeout(1300);
    }
    assert.ok(places.size > 1, `the paper drifts: ${[...places].join(' ')}`);
    await context.close();
  });

// The frame is drawn in strips of canvas, each its own layer: what the page shows must be the frame the
// painter drew, every strip on its own rows, at the usual densities (a strip placed between CSS pixels
// is moved a row or resampled by the compositor). Drawn whole with the paper in it, the frame is opaque,
// so the screen is the frame alone.
for (const [w, h, dpr] of [[390, 844, 3], [412, 915, 2.625], [390, 844, 2]]) {
  test(`at ${dpr}x the page shows the frame's strips where the frame has them`, {timeout: 60000}, async () => {
    const {context, page} = await open('?trace=1', {device: {viewport: {width: w, height: h},
      deviceScaleFactor: dpr, hasTouch: true, isMobile: true}});
    await page.waitForTimeout(1500);
    // The page stops at the frame already asked for; then the frame is drawn whole and kept.
    await page.evaluate(() => {
      window.requestAnimationFrame = () => 0;
    });
    await page.waitForTimeout(200);
    const strips = await page.evaluate(() => {
      Module.dd.repaintFlat();
      const c = Module.dd.grab();
      window.frameDrawn = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      return document.querySelectorAll('canvas.strip').length;
    });
    if (dpr === 3) assert.ok(strips > 4, `the frame is drawn in ${strips} strips`);
    const shot = (await page.screenshot()).toString('base64');
    const {off, total, rows} = await page.evaluate(async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const shown = g.getImageData(0, 0, img.width, img.height).data, drawn = window.frameDrawn;
      if (shown.length !== drawn.length) return {off: -1, total: shown.length / 4, rows: []};
      let off = 0;
      const rows = new Set();
      for (let i = 0; i < shown.length; i += 4)
        if (Math.abs(shown[i] - drawn[i]) + Math.abs(shown[i + 1] - drawn[i + 1]) +
            Math.abs(shown[i + 2] - drawn[i + 2]) > 24) {
          off++;
          rows.add(Math.floor(i / 4 / img.width));
        }
      return {off, total: shown.length / 4, rows: [...rows].slice(0, 8)};
    }, shot);
    assert.ok(off >= 0 && off <= 0.0001 * total,
      `${off} of ${total} pixels on screen are not the frame's (rows ${rows.join(' ')})`);
    await context.close();
  });
}

// The game's page, stopped at the frame already asked for, for a test to paint into itself.
async function openStopped() {
  const {context, page} = await open('');
  await page.evaluate(() => {
    window.requestAnimationFrame = () => 0;
  });
  await page.waitForTimeout(200);
  return {context, page};
}

// Paints one frame from painter commands given as [opcode's name, ...operands] (numbers at `floats`
// indexes of the operands are floats, the rest words; the opcodes are the page's DD_OP, made from the C++
// list), on a page whose game has stopped asking for frames; returns the frame's red channel at `points`.
async function paintCommands(page, commands, points) {
  return page.evaluate(([commands, points]) => {
    const dd = Module.dd, {width: w, height: h} = dd.grab();
    const words = [['BEGIN', w, h, 0xffffffff, []], ...commands];
    const n = words.reduce((a, c) => a + c.length - 1, 0);
    const at = Module._malloc(4 * n);
    let i = at >> 2;
    for (const c of words) {
      const floats = c[c.length - 1];
      if (!(c[0] in DD_OP)) throw new Error(`no opcode ${c[0]}`);
      Module.HEAPU32[i++] = DD_OP[c[0]];
      c.slice(1, -1).forEach((v, k) => {
        if (floats.includes(k)) Module.HEAPF32[i++] = v;
        else Module.HEAPU32[i++] = v >>> 0;
      });
    }
    dd.paint(at, n, 0);
    Module._free(at);
    const g = dd.grab().getContext('2d');
    return points.map(([x, y]) => g.getImageData(x, y, 1, 1).data[0]);
  }, [commands, points]);
}

// Circles of one colour in a row are filled as one path only where they keep apart: translucent dots
// that overlap still darken where they meet, as two fills do, and dots apart are all drawn.
test('translucent circles that overlap darken their overlap; circles apart are each drawn', {timeout: 60000},
  async () => {
    const {context, page} = await openStopped();
    const ink = 0x1e2a4480;
    const circles = [[300, 700, 60], [380, 700, 60], [300, 1300, 30], [500, 1300, 30], [700, 1300, 30]]
      .map(([x, y, r]) => ['CIRCLE', x, y, r, ink, [0, 1, 2]]);
    const [paper, one, both, ...apart] = await paintCommands(page, circles,
      [[600, 700], [260, 700], [340, 700], [300, 1300], [500, 1300], [700, 1300]]);
    assert.equal(paper, 255, 'outside the circles the frame is the clear colour');
    assert.ok(one < 200, `a translucent circle is drawn (${one})`);
    assert.ok(both < one - 20, `where two translucent circles overlap the ink is darker (${both} vs ${one})`);
    assert.ok(apart.every((v) => Math.abs(v - one) < 4), `every circle apart is drawn alike: ${apart}`);
    await context.close();
  });

// A ring's shadow is blurred in place the first time and drawn from a picture once it is met again at
// the same size: the two are the same pixels.
test('a round shadow drawn again from its picture is the shadow first blurred in place', {timeout: 60000},
  async () => {
    const {context, page} = await openStopped();
    const shade = 0x1e2a442e;
    const ring = [['SHADOW', 400.3, 600.6, 210, 210, 105, 40, shade, [0, 1, 2, 3, 4, 5]]];
    const points = [];
    for (let y = 540; y <= 900; y += 6) for (let x = 340; x <= 680; x += 17) points.push([x, y]);
    const first = await paintCommands(page, ring, points);
    const again = await paintCommands(page, ring, points);
    const third = await paintCommands(page, ring, points);
    assert.ok(first.some((v) => v < 245), 'the shadow is drawn');
    assert.deepEqual(again, first, 'the shadow from its picture is the shadow blurred in place');
    assert.deepEqual(third, first);
    await context.close();
  });

test('the name field is edited through a real text box that raises the keyboard', {timeout: 60000}, async () => {
  const {context, page, trace} = await open('?trace=1');
  await tap(page, await settledCenter(page, 'pseudoField'));
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'name-field');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('Ada');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement.id !== 'name-field');
  await page.waitForTimeout(300);
  const saved = await page.evaluate(() => Object.keys(localStorage).map((k) => localStorage.getItem(k)).join('\n'));
  assert.match(saved, /"Ada"/, 'the typed name reached the saved preferences');

  // A name typed and confirmed before the next frame (a fast keyboard, a pasted name) is kept too.
  await page.evaluate(() => {
    const box = document.getElementById('name-field');
    box.addEventListener('focus', () => queueMicrotask(() => {
      box.value = 'Quick';
      box.dispatchEvent(new Event('input'));
      box.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}));
    }), {once: true});
  });
  await tap(page, await settledCenter(page, 'pseudoField'));
  await page.waitForFunction(() => Object.values(localStorage).some((v) => v.includes('"Quick"')), null,
    {timeout: 5000});
  assert.deepEqual(trace.errors, []);
  await context.close();
});

// The top rows of the page, as the player sees them: their mean colour.
async function topEdgeColour(page) {
  const png = await page.screenshot({clip: {x: 0, y: 0, width: page.viewportSize().width, height: 3}});
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height), g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < px.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += px[i + k];
    return sum.map((v) => v / (px.length / 4));
  }, png.toString('base64'));
}

for (const [w, h, scale] of [[390, 844, 3], [412, 915, 2.625]]) {
  test(`on a ${w}x${h} phone page the game covers the viewport and the results dim its top edge`, {timeout: 150000},
    async () => {
      const device = {viewport: {width: w, height: h}, deviceScaleFactor: scale, hasTouch: true, isMobile: true};
      const {context, page, trace} = await open('?trace=1', {device});
      const box = await page.locator('#game').boundingBox();
      assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, w, h], 'the canvas covers the viewport');
      const paper = await topEdgeColour(page);
      assert.ok(paper.every((c) => c > 200), `the menu's paper reaches the top edge: ${paper}`);
      await tapUntil(page, trace, await at(page, 0.5, 0.16), ev('question'), 'question', {everyMs: 1500, ms: 45000});
      await trace.waitFor(ev('reveal'), 60000, 'reveal');
      // The results overlay comes down once the right answer has been shown.
      await page.waitForTimeout(7500);
      const dimmed = await topEdgeColour(page);
      assert.ok(dimmed.every((c, k) => c < paper[k] - 60), `the results dim the top edge: ${dimmed} vs ${paper}`);
      assert.deepEqual(trace.errors, []);
      await context.close();
    });
}

// A touch screen held sideways is asked to turn; a short landscape window still plays, field included.
test('in a short landscape window the name field keeps its text inside the field', {timeout: 60000}, async () => {
  const device = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3};
  const {context, page, trace} = await open('?trace=1', {device});
  const field = await settledCenter(page, 'pseudoField');
  await page.mouse.click(field.x, field.y);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'name-field');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('Maximilian Weber');  // the 16 code points the field takes
  const fit = await page.evaluate(() => {
    const b = document.getElementById('name-field');
    return {scroll: b.scrollWidth, client: b.clientWidth, font: parseFloat(getComputedStyle(b).fontSize)};
  });
  assert.ok(fit.scroll <= fit.client + 1, `the name fits its box: ${JSON.stringify(fit)}`);
  assert.ok(fit.font >= 16, `the box's type stays at 16 px or more, so the phone does not zoom: ${fit.font}`);
  assert.deepEqual(trace.errors, []);
  await context.close();
});

test('each visit meets new opponents, and ?seed= with the logged seed replays them', {timeout: 60000}, async () => {
  const visit = async (query) => {
    const {context, trace} = await open(query);
    const level = await trace.waitFor(ev('level'), 10000, 'level');
    const seed = trace.events.find((e) => e.ev === 'log' && e.text.startsWith('random seed '));
    await context.close();
    return {names: level.names, seed: seed && seed.text};
  };
  const a = await visit('?trace=1'), b = await visit('?trace=1');
  assert.match(a.seed || '', /^random seed (\d+) \(replay with \?seed=\1\)$/);
  assert.notEqual(a.seed, b.seed, 'two visits draw two seeds');
  const n = a.seed.split(' ')[2];
  const replay = await visit(`?trace=1&seed=${n}`);
  assert.equal(replay.seed, a.seed);
  assert.deepEqual(replay.names, a.names);
});

test('bad saved data is reported by key and the game still starts', {timeout: 60000}, async () => {
  const {context, page, trace} = await open('?trace=1', {
    init: () => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('DoodleDerby.prefs', '{"version":1,"entries":{"GOOD":{"int":7},' +
        '"WORDS":{"int":"seven"},"LIST":[1,2],"BIG":{"int":99999999999},"BOTH":{"int":1,"float":2}}}');
      localStorage.setItem('DoodleDerby.notifications', 'not json at all');
    },
  });
  const logs = () => trace.events.filter((e) => e.ev === 'log').map((e) => e.text).join('\n');
  await trace.waitFor(ev('scene'), 10000, 'scene');
  for (const key of ['WORDS', 'LIST', 'BIG', 'BOTH']) assert.match(logs(), new RegExp(`"${key}"`));
  assert.doesNotMatch(logs(), /"GOOD"/);
  assert.match(logs(), /DoodleDerby\.notifications/);
  assert.deepEqual(trace.errors, []);
  await context.close();
});

test('two tabs on one origin keep each other\'s saves and pick them up', {timeout: 90000}, async () => {
  // Pages of one context share the origin's localStorage, as two tabs of one browser do.
  const context = await env.browser.newContext(PHONE);
  const tab = async () => {
    const page = await context.newPage();
    const trace = new Trace(page);
    await page.goto(env.url + '?trace=1');
    await firstFrame(page);
    return {page, trace};
  };
  const first = await tab();
  const second = await tab();
  const prefWrites = (t, key) => t.events.filter((e) => e.ev === 'pref' && e.key === key);
  // Saves are queued for the storage's lock, so the document is read once it has what a save wrote.
  const stored = async (want) => {
    const read = async () =>
      JSON.parse(await first.page.evaluate(() => localStorage.getItem('DoodleDerby.prefs'))).entries;
    const end = Date.now() + 5000;
    let entries = await read();
    while (JSON.stringify(entries) !== JSON.stringify(want) && Date.now() < end) {
      await first.page.waitForTimeout(50);
      entries = await read();
    }
    return entries;
  };
  const flipVibration = async ({page, trace}) => {
    const writes = prefWrites(trace, 'VIBRATE_KEY').length;
    await page.bringToFront();
    await tap(page, await settledCenter(page, 'SettingsButton'));
    await tap(page, await settledCenter(page, 'VibrateButton'));
    const end = Date.now() + 10000;
    while (prefWrites(trace, 'VIBRATE_KEY').length === writes && Date.now() < end) await page.waitForTimeout(100);
    return prefWrites(trace, 'VIBRATE_KEY').at(-1);
  };

  // The second tab takes a name, then the first, which read the preferences before it, switches
  // vibration off: the first tab's save keeps the second tab's name.
  await second.page.bringToFront();
  await tap(second.page, await settledCenter(second.page, 'pseudoField'));
  await second.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'name-field');
  await second.page.keyboard.press('Control+A');
  await second.page.keyboard.type('Bea');
  await second.page.keyboard.press('Enter');
  await second.trace.waitFor(ev('pref', (e) => e.key === 'PlayerPseudo' && e.value === 'Bea'), 10000, 'name saved');
  const off = await flipVibration(first);
  assert.equal(off && off.value, 0, 'the first tab switched vibration off');
  assert.deepEqual(await stored({PlayerPseudo: {text: 'Bea'}, VIBRATE_KEY: {int: 0}}),
    {PlayerPseudo: {text: 'Bea'}, VIBRATE_KEY: {int: 0}});

  // The second tab learnt of the first tab's switch from the storage event: flipping it turns it back on.
  const on = await flipVibration(second);
  assert.equal(on && on.value, 1, 'the second tab read the switch the first tab saved');
  assert.deepEqual(await stored({PlayerPseudo: {text: 'Bea'}, VIBRATE_KEY: {int: 1}}),
    {PlayerPseudo: {text: 'Bea'}, VIBRATE_KEY: {int: 1}});

  // Each tab's game scene replaced the reminders; the document holds one set of five.
  const notes = JSON.parse(await first.page.evaluate(() => localStorage.getItem('DoodleDerby.notifications')));
  assert.equal(notes.pending.length, 5);
  assert.deepEqual([...first.trace.errors, ...second.trace.errors], []);
  await context.close();
});

// Two tabs of one origin, loaded and past their first frame; `init` runs in each before the page's scripts.
async function twoTabs(init) {
  const context = await env.browser.newContext(PHONE);
  if (init) await context.addInitScript(init);
  const tab = async () => {
    const page = await context.newPage();
    const trace = new Trace(page);
    await page.goto(env.url + '?trace=1');
    await firstFrame(page);
    return {page, trace};
  };
  return {context, tabs: [await tab(), await tab()]};
}

// Both tabs save at one moment: a key of each tab's own and one add to a shared counter, for `rounds`
// rounds; then, once the saves have settled, what is missing from either tab's storage.
async function sameMomentRounds(tabs, rounds) {
  let lost = 0;
  for (let r = 0; r < rounds; r++) {
    const start = Date.now() + 150;
    await Promise.all(tabs.map(({page}, i) => page.evaluate(async ({start, key}) => {
      await new Promise((done) => setTimeout(done, start - Date.now() - 20));
      while (Date.now() < start) { /* the last milliseconds spin, for one shared moment */ }
      Module.dd.setPref(key, 1);
      Module.dd.addPref('SAME_MOMENT_ADDS', 1);
    }, {start, key: `ROUND_${r}_TAB_${i}`})));
    const want = [`ROUND_${r}_TAB_0`, `ROUND_${r}_TAB_1`];
    const seen = async (page) => page.evaluate((keys) => {
      const doc = JSON.parse(localStorage.getItem('DoodleDerby.prefs') || '{"entries":{}}');
      return keys.filter((k) => k in doc.entries).length;
    }, want);
    const end = Date.now() + 1500;
    let counts;
    do {
      counts = await Promise.all(tabs.map(({page}) => seen(page)));
      if (counts.every((n) => n === 2)) break;
      await tabs[0].page.waitForTimeout(50);
    } while (Date.now() < end);
    if (counts.some((n) => n < 2)) lost++;
  }
  const adds = await tabs[0].page.evaluate(
    () => JSON.parse(localStorage.getItem('DoodleDerby.prefs')).entries.SAME_MOMENT_ADDS);
  return {lost, adds: adds && adds.int};
}

test('two tabs saving at the same moment lose nothing, over 30 rounds', {timeout: 120000}, async () => {
  const {context, tabs} = await twoTabs();
  const {lost, adds} = await sameMomentRounds(tabs, 30);
  assert.equal(lost, 0, 'rounds where a tab\'s key is missing from the storage');
  assert.equal(adds, 60, 'both tabs\' adds of every round');
  assert.deepEqual([...tabs[0].trace.errors, ...tabs[1].trace.errors], []);
  await context.close();
});

test('a save waits for another tab\'s lock without holding up the frame, and a closing tab still writes it',
  {timeout: 60000}, async () => {
    const {context, tabs: [first, second]} = await twoTabs();
    const stored = (key) => second.page.evaluate((k) => {
      const doc = JSON.parse(localStorage.getItem('DoodleDerby.prefs') || '{"entries":{}}');
      return doc.entries[k] ? doc.entries[k].int : null;
    }, key);
    // The second tab holds the preferences' lock, as a tab does while it saves.
    await second.page.evaluate(() => {
      window.releaseLock = null;
      navigator.locks.request('DoodleDerby.prefs', () => new Promise((done) => { window.releaseLock = done; }));
    });
    await second.page.waitForFunction(() => window.releaseLock !== null);

    // Queued: the first tab reads its own value at once; the storage has it once the lock is let go.
    assert.equal(await first.page.evaluate(() => [Module.dd.setPref('WAITED', 4), Module.dd.getPref('WAITED', 0)]
      .join()), 'true,4');
    await first.page.waitForTimeout(300);
    assert.equal(await stored('WAITED'), null, 'nothing is written while another tab holds the lock');
    await second.page.evaluate(() => window.releaseLock());
    const until = async (key, want) => {
      const end = Date.now() + 5000;
      while ((await stored(key)) !== want && Date.now() < end) await second.page.waitForTimeout(50);
      return stored(key);
    };
    assert.equal(await until('WAITED', 4), 4);

    // A tab closed while its save waits for the lock writes it as it goes.
    await second.page.evaluate(() => {
      window.releaseLock = null;
      navigator.locks.request('DoodleDerby.prefs', () => new Promise((done) => { window.releaseLock = done; }));
    });
    await second.page.waitForFunction(() => window.releaseLock !== null);
    await first.page.evaluate(() => Module.dd.setPref('CLOSING', 9));
    assert.equal(await stored('CLOSING'), null);
    await first.page.close();
    assert.equal(await until('CLOSING', 9), 9);
    assert.equal(await stored('WAITED'), 4);
    await second.page.evaluate(() => window.releaseLock());
    assert.deepEqual([...first.trace.errors, ...second.trace.errors], []);
    await context.close();
  });

test('without a lock manager a save is written at once', {timeout: 60000}, async () => {
  const {context, tabs: [first, second]} = await twoTabs(() => {
    Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});
  });
  const written = await first.page.evaluate(() => {
    Module.dd.setPref('DIRECT', 3);
    return JSON.parse(localStorage.getItem('DoodleDerby.prefs')).entries.DIRECT;
  });
  assert.deepEqual(written, {int: 3});
  await second.page.waitForFunction(() => Module.dd.getPref('DIRECT', 0) === 3, null, {timeout: 5000});
  await context.close();
});

test('after one visit the game starts offline from the service worker', {timeout: 60000}, async () => {
  const {context, page} = await open('?demo=1');
  // The worker takes the page over once it has stored every file.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 15000});
  await context.setOffline(true);
  const trace = new Trace(page);
  const response = await page.goto(env.url + '?trace=1&demo=1');
  assert.ok(response.fromServiceWorker(), 'the page came from the offline copy');
  await firstFrame(page);
  await trace.waitFor(ev('scene', (e) => e.name === 'WebDemo'), 10000, 'scene while offline');
  // The sound clips, fetched after the first frame, were kept too.
  await page.waitForFunction(() => Module.dd.clips.length === 7 && Module.dd.clips.every((c) => c.state === 'ready'),
    null, {timeout: 10000});
  assert.deepEqual(trace.errors, []);
  await context.close();
});

test('painter check page: taps and keys reach buttons, the text box edits the field within its limit', {timeout: 60000},
  async () => {
    const {context, page, trace} = await open('?trace=1&demo=1');
    // The sound clips are fetched once the first frame is up, and decoded before any gesture.
    await page.waitForFunction(() => Module.dd.clips.length === 7 && Module.dd.clips.every((c) => c.state === 'ready'),
      null, {timeout: 10000});
    const fetched = await page.evaluate(() => {
      const frame = performance.getEntriesByName('dd-first-frame')[0].startTime;
      return performance.getEntriesByType('resource').filter((e) => e.name.endsWith('.opus'))
        .map((e) => ({clip: e.name, afterFirstFrame: e.startTime >= frame}));
    });
    assert.equal(fetched.length, 7, 'each clip is fetched once');
    assert.ok(fetched.every((f) => f.afterFirstFrame), `clips fetched before the first frame: ${JSON.stringify(fetched)}`);
    const plays = () => page.evaluate(() => Module.dd.clips.find((c) => c.key === 'Sounds/pick-up').plays);
    // The context was made at start: the first tap has only to start it, not to make it.
    assert.ok(await page.evaluate(() => Module.dd.audio instanceof AudioContext), 'the audio context is made at start');
    await tap(page, await elementCenter(page, 'answer2'));
    await trace.waitFor(ev('demo-tap', (e) => e.button === 2), 5000, 'tap on answer2');
    // The tap started Web Audio, and the button's clip played on it.
    await page.waitForFunction(() => Module.dd.audio && Module.dd.audio.state === 'running', null, {timeout: 5000});
    const firstPlays = await plays();
    await tap(page, await elementCenter(page, 'pseudoField'));
    await page.waitForFunction(() => document.activeElement.id === 'name-field');
    await page.keyboard.type('Zoé the great racer');
    await trace.waitFor(ev('demo-text', (e) => e.text === 'Zoé the grea'), 5000, 'text cut to 12 characters');
    assert.equal(await page.inputValue('#name-field'), 'Zoé the grea', 'the box shows what the field kept');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('name-field')).display === 'none');
    // Once the box is closed, a tap elsewhere is the game's again.
    await tap(page, await elementCenter(page, 'answer3'));
    await trace.waitFor(ev('demo-tap', (e) => e.button === 3), 5000, 'tap on answer3');
    // A mouse works as the pointer too,
    const a1 = await elementCenter(page, 'answer1');
    await page.mouse.click(a1.x, a1.y);
    await trace.waitFor(ev('demo-tap', (e) => e.button === 1), 5000, 'click on answer1');
    // and the number keys tap the answer buttons, as on the desktop.
    await page.keyboard.press('4');
    await trace.waitFor(ev('demo-tap', (e) => e.button === 4), 5000, 'key 4 on answer4');
    assert.equal(await plays(), firstPlays + 3, 'the clip plays at every tap once audio runs');
    assert.equal(await page.evaluate(() => Module.dd.clips.length), 7, 'a clip is fetched once, however often played');
    const shot = await screenshotColours(page);
    assert.ok(shot.colours > 8 && shot.dominantShare < 0.97, `screenshot looks blank: ${JSON.stringify(shot)}`);
    assert.deepEqual(trace.errors, []);
    await context.close();
  });

test('a screen where nothing moves paints nothing, and its kept pixels match a full repaint', {timeout: 60000},
  async () => {
    const {context, page, trace} = await open('?trace=1&demo=1');
    // The check page runs its timer down for 5 s after it opens, then stands still.
    let s0 = await stats(page);
    for (const end = Date.now() + 15000; ; s0 = await stats(page)) {
      await page.waitForTimeout(500);
      if ((await stats(page)).paints === s0.paints) break;
      assert.ok(Date.now() < end, 'the check page never stopped painting');
    }
    await page.waitForTimeout(1500);
    assert.equal((await stats(page)).paints, s0.paints, 'a still screen paints no frame');
    // The picture built up from partial repaints is the one a whole repaint gives.
    await canvasPixels(page, 'kept');
    await page.evaluate(() => document.querySelector('canvas.strip').dispatchEvent(new Event('contextrestored')));
    await page.waitForFunction((n) => Module.dd.stats.paints > n, s0.paints);
    const sWhole = await stats(page);
    assert.equal(sWhole.lastArea, sWhole.canvas, 'pixels reported lost repaint the whole canvas');
    const {off, total} = await canvasPixels(page, 'whole', 'kept');
    assert.ok(off >= 0 && off < 0.0005 * total, `${off} of ${total} pixels differ between the kept frame and a whole repaint`);
    // A tap changes the screen again: the button, and the timer running down anew.
    await tap(page, await elementCenter(page, 'answer1'));
    await trace.waitFor(ev('demo-tap', (e) => e.button === 1), 5000, 'tap on answer1');
    await page.waitForTimeout(500);
    assert.ok((await stats(page)).paints > sWhole.paints + 10, 'painting resumed after the tap');
    assert.deepEqual(trace.errors, []);
    await context.close();
  });

test('a touch screen held sideways shows a turn-your-phone screen over the paused game; upright or with a mouse, ' +
  'no such screen', {timeout: 90000}, async () => {
  const shown = (page) => page.locator('#turn').isVisible();
  const sideways = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
  const {context, page, trace} = await open('?trace=1', {device: sideways});
  assert.equal(await shown(page), true, 'a phone held sideways is asked to turn');
  const text = await page.locator('#turn').innerText();
  assert.match(text, /Turn your phone/);
  const cover = await page.locator('#turn').boundingBox();
  assert.deepEqual([cover.x, cover.y, cover.width, cover.height], [0, 0, 844, 390], 'the screen covers the page');
  // Under the screen the game is paused: it paints nothing, not even the menu's moving paper.
  await trace.waitFor(ev('pause', (e) => e.on && e.why === 'sideways'), 5000, 'the pause under the screen');
  const s0 = await stats(page);
  await page.waitForTimeout(1000);
  assert.equal((await stats(page)).paints, s0.paints, 'the game paints nothing under the screen');
  // Turned upright, the screen goes and the game goes on.
  await page.setViewportSize({width: 390, height: 844});
  await page.waitForTimeout(300);
  assert.equal(await shown(page), false, 'turned upright, the game shows');
  await trace.waitFor(ev('pause', (e) => !e.on), 5000, 'the game going on');
  const s1 = await stats(page);
  await page.waitForTimeout(1000);
  assert.ok((await stats(page)).paints > s1.paints, 'upright, the game paints again');
  assert.deepEqual(trace.errors, []);
  await context.close();

  for (const [what, device] of [['an upright phone', PHONE],
    ['a landscape desktop window', {viewport: {width: 1280, height: 720}}],
    ['a narrow desktop window', {viewport: {width: 400, height: 900}}]]) {
    const {context: c, page: p} = await open('', {device});
    assert.equal(await shown(p), false, `${what} shows no turn screen`);
    await c.close();
  }
});

test('a hidden page pauses the game: no frames, the sound held, and it goes on where it stood when shown',
  {timeout: 90000}, async () => {
    const {context, page, trace} = await open('?trace=1', {
      init: () => {
        // The page's visibility as the test sets it (a headless page is always visible).
        window.ddHidden = false;
        Object.defineProperty(Document.prototype, 'visibilityState', {
          configurable: true,
          get: () => (window.ddHidden ? 'hidden' : 'visible'),
        });
      },
    });
    const setHidden = (hidden) => page.evaluate((h) => {
      window.ddHidden = h;
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // A question is running: its points fall as the doodle draws.
    const question = await tapUntil(page, trace, await at(page, 0.5, 0.16), ev('question'), 'question',
      {everyMs: 1500, ms: 45000});
    assert.ok(question);
    await setHidden(true);
    const paused = await trace.waitFor(ev('pause', (e) => e.on), 5000, 'the pause');
    assert.equal(paused.why, 'hidden');
    assert.equal(await page.evaluate(() => Module.dd.audioHeld), true, 'the sound is held');
    const seen = trace.events.length, s0 = await stats(page);
    await page.waitForTimeout(5000);  // longer than a point of the timer lasts
    assert.equal((await stats(page)).paints, s0.paints, 'a hidden page paints nothing');
    const during = trace.events.slice(seen).filter((e) => ['points', 'pick', 'sound', 'reveal'].includes(e.ev));
    assert.deepEqual(during, [], 'the clock, the bots and the sounds stood still');
    await setHidden(false);
    const resumed = await trace.waitFor(ev('pause', (e) => !e.on), 5000, 'the game going on');
    assert.ok(resumed.t - paused.t < 0.1, `no game time passed while hidden (${resumed.t - paused.t} s)`);
    assert.equal(await page.evaluate(() => Module.dd.audioHeld), false);
    await trace.waitFor((e) => trace.events.indexOf(e) > seen && e.ev === 'points', 15000, 'the points falling again');
    assert.deepEqual(trace.errors, []);
    await context.close();
  });

// Plays a whole race with the keyboard, always right and fast, counting the trace from event `seen` on;
// returns the race's questions and picks.
async function playRaceByKeys(page, trace, seen = trace.events.length) {
  const since = (match) => (e) => trace.events.indexOf(e) >= seen && match(e);
  const questions = [];
  for (let round = 1; round <= 6; round++) {
    const question = await tapUntilKey(page, trace, since(ev('question', (e) => e.round === round)), 'question');
    questions.push(question);
    const right = String(question.answers.indexOf(question.draw) + 1);
    await tapUntilKey(page, trace, since(ev('pick', (e) => e.racer === 0 && e.label === question.draw)), 'pick',
      right, 300);
    await page.keyboard.press('F');
    // The third-ranked card starts last and ends 1.75 s later: the race is decided by then.
    const last = trace.events.length;
    await trace.waitFor((e) => trace.events.indexOf(e) >= last && e.ev === 'move' && e.order === 2, 40000,
      'the last move of the round');
    await page.waitForTimeout(2500);
    if (trace.has(since(ev('outcome')))) return questions;
  }
  throw new Error('no outcome in 6 rounds');
}

// Presses `key` every `everyMs` until `done` is in the trace.
async function tapUntilKey(page, trace, done, what, key = 'Space', everyMs = 700, ms = 40000) {
  const end = Date.now() + ms;
  while (!trace.has(done)) {
    if (Date.now() > end) return trace.waitFor(done, 0, what);
    await page.keyboard.press(key);
    await page.waitForTimeout(everyMs);
  }
  return trace.events.find(done);
}

test('after a race the menu shares its link through the clipboard, and the link opens that race',
  {timeout: 240000}, async () => {
    const desktop = {viewport: {width: 1000, height: 800}, permissions: ['clipboard-read', 'clipboard-write']};
    const {context, page, trace} = await open('?trace=1', {device: desktop});
    await settledCenter(page, 'tapToStart');
    assert.equal(await elementCenter(page, 'shareButton'), null, 'nothing to share before a race');
    const questions = await playRaceByKeys(page, trace);
    const {code} = await trace.waitFor(ev('challenge'), 10000, 'the race code');
    assert.match(code, /^[A-Za-z0-9_-]{20,160}$/);
    const senderPick = trace.events.find(ev('pick', (e) => e.racer === 0));
    // Back on the menu, the share control copies the link; the control says so.
    await tapUntilKey(page, trace, (e) => e.ev === 'scene' && trace.events.indexOf(e) > trace.events.indexOf(
      trace.events.find(ev('challenge'))) && e.name === 'MainSceneLevel', 'the menu again');
    const share = await settledCenter(page, 'shareButton');
    await page.mouse.click(share.x, share.y);
    const shared = await trace.waitFor(ev('share'), 5000, 'the share');
    assert.equal(shared.note, 'LINK COPIED');
    const link = await page.evaluate(() => navigator.clipboard.readText());
    // The page's address without its query (the sender's ?trace=1 is not part of the race).
    assert.equal(link, new URL('#race=' + code, env.url).href);
    assert.deepEqual(trace.errors, []);
    await context.close();

    // The link plays the same race, with the sender's pick as a ghost.
    const friend = await open('?trace=1#race=' + code, {device: desktop});
    assert.equal(await friend.page.evaluate(() => location.hash), '', 'the code leaves the address once read');
    const first = await tapUntilKey(friend.page, friend.trace, ev('question'), 'question');
    assert.deepEqual([first.draw, first.answers], [questions[0].draw, questions[0].answers]);
    const ghost = await friend.trace.waitFor(ev('ghost'), 10000, 'the ghost');
    assert.equal(ghost.button, senderPick.button);

    // The friend plays the race out: the sender's card moves on the board after each round, and the end
    // says who reached the finish first, whoever scored more over more rounds.
    const friendQuestions = await playRaceByKeys(friend.page, friend.trace, 0);
    assert.ok(friend.trace.has(ev('move', (e) => e.racer === 'ghost')), 'the sender moves on the board');
    const {line} = await friend.trace.waitFor(ev('friend'), 10000, 'the line on who won');
    const senderRounds = questions.length, friendRounds = friendQuestions.length;
    if (senderRounds < friendRounds) assert.match(line, /^Player beat you by /);
    else if (senderRounds > friendRounds) assert.match(line, /^You beat Player by /);
    else assert.match(line, /^(You beat Player|Player beat you|You and Player tie)/);
    assert.deepEqual(friend.trace.errors, []);
    await friend.context.close();
  });

// A phone whose share sheet is cancelled, or fails, after the race kept from an earlier visit.
async function shareOnPhone(rejectWith) {
  const {context, page, trace} = await open('?trace=1', {
    init: (name) => {
      window.copied = [];
      Object.defineProperty(navigator, 'share', {
        value: () => Promise.reject(new DOMException('the sheet went away', name)),
      });
      Object.defineProperty(navigator, 'clipboard', {
        value: {writeText: (t) => { window.copied.push(t); return Promise.resolve(); }},
      });
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('DoodleDerby.prefs', JSON.stringify({version: 1, entries: {
        LastRace: {text: JSON.stringify({code: 'AciCrDkCAAEDWmVkAyRcI1wiXKkT', text: '', daily: ''})}}}));
    },
    initArg: rejectWith,
  });
  const share = await settledCenter(page, 'shareButton');
  await tap(page, share);
  const shared = await trace.waitFor(ev('share'), 5000, 'the share');
  await page.waitForTimeout(500);
  const copied = await page.evaluate(() => window.copied);
  assert.deepEqual(trace.errors, []);
  await context.close();
  return {shared, copied};
}

test('a cancelled share sheet says nothing, and a failed one copies the link instead', {timeout: 90000},
  async () => {
    const cancelled = await shareOnPhone('AbortError');
    assert.equal(cancelled.shared.code, 'AciCrDkCAAEDWmVkAyRcI1wiXKkT', 'the race kept from the last visit');
    assert.equal(cancelled.shared.note, '', 'the control says nothing of its own');
    assert.deepEqual(cancelled.copied, []);
    const failed = await shareOnPhone('NotAllowedError');
    // The page's address without its query (the sender's ?trace=1 is not part of the race).
    assert.deepEqual(failed.copied, [new URL('#race=AciCrDkCAAEDWmVkAyRcI1wiXKkT', env.url).href]);
  });

test('a daily race link opens that day\'s race, and a link of no date is refused with its reason',
  {timeout: 60000}, async () => {
    const day = await open('?trace=1#daily=2026-12-26');
    await day.trace.waitFor(ev('log', (e) => e.text === 'daily race 2026-12-26'), 10000, 'the day\'s race');
    assert.equal(await day.page.evaluate(() => location.hash), '', 'the date leaves the address once read');
    assert.deepEqual(day.trace.errors, []);
    await day.context.close();
    const bad = await open('?trace=1#daily=2026-02-30');
    await bad.trace.waitFor(ev('log', (e) => e.text === "race refused: #daily: '2026-02-30' is not a date"), 10000,
      'the refusal');
    assert.deepEqual(bad.trace.errors, []);
    await bad.context.close();
  });
