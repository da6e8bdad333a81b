// The browser build played in headless Chromium: a round of the real game, the name field's text box,
// bad saved data, offline start through the service worker, the painter check page, and retained drawing
// (a still screen paints nothing, a question repaints small rectangles, kept pixels match a full repaint).
// Run through tests/web/run.sh (it builds the web preset first), or `node --test` in this folder.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {PHONE, Trace, elementCenter, ev, firstFrame, screenshotColours, settledCenter, startAll} from './harness.mjs';

let env;
before(async () => { env = await startAll(); });
after(async () => { if (env) await env.stop(); });

async function open(query, {init} = {}) {
  const context = await env.browser.newContext(PHONE);
  if (init) await context.addInitScript(init);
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

// What the page painted (counted by the painter): paints, and device pixels repainted.
const stats = (page) => page.evaluate(() => ({...Module.dd.stats, canvas: Module.dd.bw * Module.dd.bh}));

// Keeps the canvas's pixels in the page (as `name`); with `against`, returns how many pixels differ
// from those kept under that name by more than a little antialiasing, and how many there are.
const canvasPixels = (page, name, against) => page.evaluate(([name, against]) => {
  const src = Module.dd.canvas, c = new OffscreenCanvas(src.width, src.height), g = c.getContext('2d');
  g.drawImage(src, 0, 0);
  const px = (window.ddPixels = window.ddPixels || {})[name] = g.getImageData(0, 0, c.width, c.height).data;
  if (!against) return null;
  const old = window.ddPixels[against];
  if (old.length !== px.length) return {off: -1, total: px.length / 4};
  let off = 0;
  for (let i = 0; i < px.length; i += 4)
    if (Math.abs(px[i] - old[i]) + Math.abs(px[i + 1] - old[i + 1]) + Math.abs(px[i + 2] - old[i + 2]) > 24) off++;
  return {off, total: px.length / 4};
}, [name, against]);

test('a round plays in the browser: tap to start, the drawing begins, a pick and a reveal', {timeout: 150000},
  async () => {
    const {context, page, trace} = await open('?trace=1');
    // The lower third of the menu starts the race; keep tapping until the first question is drawn.
    const question = await tapUntil(page, trace, await at(page, 0.5, 0.16), ev('question'), 'question',
      {everyMs: 1500, ms: 45000});
    assert.equal(question.answers.length, 4, 'four answers on the buttons');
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
    assert.equal(reveal.scores.length, 3);
    assert.ok(question.answers.includes(reveal.right), `the right answer ${reveal.right} was on a button`);
    const shot = await screenshotColours(page);
    assert.ok(shot.colours > 8 && shot.dominantShare < 0.97, `screenshot looks blank: ${JSON.stringify(shot)}`);
    assert.deepEqual(trace.errors, []);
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
  assert.deepEqual(trace.errors, []);
  await context.close();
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
  assert.deepEqual(trace.errors, []);
  await context.close();
});

test('painter check page: taps and keys reach buttons, the text box edits the field within its limit', {timeout: 60000},
  async () => {
    const {context, page, trace} = await open('?trace=1&demo=1');
    await tap(page, await elementCenter(page, 'answer2'));
    await trace.waitFor(ev('demo-tap', (e) => e.button === 2), 5000, 'tap on answer2');
    // The tap started Web Audio, and the button's clip went to it.
    assert.deepEqual(await page.evaluate(() => [Module.dd.audio.state, Module.dd.clips.length]), ['running', 1]);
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
    assert.equal(await page.evaluate(() => Module.dd.clips.length), 1, 'a clip is decoded once, however often played');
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
    await page.evaluate(() => Module.dd.canvas.dispatchEvent(new Event('contextrestored')));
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
