// Whatever the page's address carries after #, the game starts: damaged escapes, foreign text and random
// bytes in a race fragment are refused by the code's reader with its reason, never thrown at start.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {PHONE, Trace, ev, firstFrame, startAll} from './harness.mjs';

let env;
before(async () => { env = await startAll(); });
after(async () => { if (env) await env.stop(); });

// A small seeded generator, so that a failing fragment is the same on the next run.
function generator(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Fragment text mixing escapes (whole, cut, bad), the code's own alphabet and other characters.
function randomFragment(next) {
  const pieces = ['%', '%Z', '%ZZ', '%E0%A4%A', '%C3%28', '%00', '%25', '%F0%9F%98', 'A', 'z', '-', '_', '0',
    'é', '😀', '#', '&', '=', ' ', '\\u0000', 'AciCrDk', '<b>', '%3Cscript%3E'];
  let text = '';
  const n = 1 + Math.floor(next() * 40);
  for (let i = 0; i < n; ++i) text += pieces[Math.floor(next() * pieces.length)];
  return text;
}

const HOSTILE = ['%ZZ', '%', '%E0%A4%A', '', '%C3%28', 'A'.repeat(5000), '%3Cscript%3Ealert(1)%3C/script%3E',
  '😀', '%00%00'];

test('every race fragment, however damaged, leaves a page that starts and says why the race was refused',
  {timeout: 240000}, async () => {
    const next = generator(20270104);
    const fragments = [...HOSTILE, ...Array.from({length: 16}, () => randomFragment(next))];
    const context = await env.browser.newContext(PHONE);
    for (const fragment of fragments) {
      const page = await context.newPage();
      const trace = new Trace(page);
      await page.goto(env.url + '?trace=1#race=' + fragment);
      await firstFrame(page);
      await trace.waitFor(ev('scene', (e) => e.name === 'MainSceneLevel'), 20000, `the menu for #race=${fragment}`);
      const refused = trace.events.find(ev('log', (e) => e.text.startsWith('race refused: #race: ')));
      assert.ok(refused, `no refusal for #race=${fragment}`);
      assert.deepEqual(trace.errors, [], `#race=${fragment}`);
      assert.equal(trace.events.some(ev('question')), false, `#race=${fragment} started a race`);
      await page.close();
    }
    await context.close();
  });
