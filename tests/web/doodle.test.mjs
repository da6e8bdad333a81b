// A doodle drawn with a finger on a phone-sized page, sent as a link and raced in a second browser context
// with its own storage.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {PHONE, Trace, ev, firstFrame, settledCenter, startAll} from './harness.mjs';

let env;
before(async () => { env = await startAll(); });
after(async () => { if (env) await env.stop(); });

async function open(context, address) {
  const page = await context.newPage();
  const trace = new Trace(page);
  await page.goto(address);
  await firstFrame(page);
  return {page, trace};
}

// A point of the canvas given as fractions from its bottom-left corner, in page pixels.
async function at(page, fx, fy) {
  const r = await page.locator('#game').boundingBox();
  return {x: r.x + fx * r.width, y: r.y + (1 - fy) * r.height};
}

async function tap(page, p) { await page.touchscreen.tap(p.x, p.y); }

test('a doodle drawn by touch keeps every sample and races from its link in another context', {timeout: 120000},
  async () => {
    const drawer = await env.browser.newContext(PHONE);
    const {page, trace} = await open(drawer, env.url + '?trace=1');
    await tap(page, await settledCenter(page, 'drawButton'));
    await tap(page, await settledCenter(page, 'wordButton1'));
    await settledCenter(page, 'doneButton');

    // A zigzag of twelve sharp corners, its moves sent as fast as the page takes them (many in one frame):
    // a corner survives only if every sample of the stroke counts.
    const cdp = await drawer.newCDPSession(page);
    const points = [];
    for (let i = 0; i <= 12; ++i) points.push(await at(page, 0.25 + 0.04 * i, i % 2 ? 0.65 : 0.5));
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y}] : []});
    await touch('touchStart', points[0]);
    for (let i = 1; i < points.length; ++i) {
      for (let k = 1; k <= 4; ++k) {
        const a = points[i - 1], b = points[i];
        await touch('touchMove', {x: a.x + ((b.x - a.x) * k) / 4, y: a.y + ((b.y - a.y) * k) / 4});
      }
    }
    await touch('touchEnd');
    await page.waitForTimeout(300);
    await tap(page, await settledCenter(page, 'doneButton'));
    const doodle = await trace.waitFor(ev('doodle'), 10000, 'doodle');
    assert.equal(doodle.strokes, 1);
    assert.ok(doodle.points >= 13, `the zigzag kept ${doodle.points} points`);

    await tap(page, await settledCenter(page, 'sendButton'));
    const {code} = await trace.waitFor(ev('challenge'), 10000, 'challenge');
    const shared = await page.evaluate(() => Module.dd.lastShared);
    if (shared) assert.ok(shared.endsWith('#race=' + code), shared);
    assert.deepEqual(trace.errors, []);

    // The friend: a context of their own, opening the link.
    const friend = await env.browser.newContext(PHONE);
    const other = await open(friend, env.url + '?trace=1#race=' + code);
    const end = Date.now() + 45000;
    while (!other.trace.has(ev('question')) && Date.now() < end) {
      await tap(other.page, await at(other.page, 0.5, 0.16));
      await other.page.waitForTimeout(1500);
    }
    const question = await other.trace.waitFor(ev('question'), 0, 'question');
    assert.equal(question.draw, doodle.word);
    assert.ok(question.answers.includes(doodle.word), JSON.stringify(question));
    const saved = other.trace.events.filter((e) => e.ev === 'pref' && ['CurrentLevel', 'questionIndex'].includes(e.key));
    assert.deepEqual(saved, []);
    assert.deepEqual(other.trace.errors, []);
    await drawer.close();
    await friend.close();
  });
