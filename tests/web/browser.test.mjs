// The browser build played in headless Chromium: a round of the real game, the name field's text box,
// a new seed each visit, bad saved data, offline start through the service worker, and the painter check page.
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

test('a round plays in the browser: tap to start, the drawing begins, a pick and a reveal', {timeout: 150000},
  async () => {
    const {context, page, trace} = await open('?trace=1');
    // The lower third of the menu starts the race; keep tapping until the first question is drawn.
    const question = await tapUntil(page, trace, await at(page, 0.5, 0.16), ev('question'), 'question',
      {everyMs: 1500, ms: 45000});
    assert.equal(question.answers.length, 4, 'four answers on the buttons');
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
