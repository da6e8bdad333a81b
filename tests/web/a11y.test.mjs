// What a screen reader and the keyboard get in the browser: the accessibility tree (read through the
// DevTools protocol) on the main menu, in the middle of a question and at the results; a whole race played
// by Tab, Enter and the answer keys alone; the gear's switches by key; the page's zoom and reduced motion.
// Run through tests/web/run.sh (it builds the web preset first), or `node --test` in this folder.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {Trace, ev, firstFrame, settledCenter, startAll} from './harness.mjs';

let env;
before(async () => { env = await startAll(); });
after(async () => { if (env) await env.stop(); });

// A desktop-sized portrait window driven by a keyboard.
const WINDOW = {viewport: {width: 540, height: 960}};

async function open(query, options = {}) {
  const context = await env.browser.newContext({...WINDOW, ...options});
  const page = await context.newPage();
  const trace = new Trace(page);
  await page.goto(env.url + query);
  await firstFrame(page);
  const cdp = await context.newCDPSession(page);
  return {context, page, trace, cdp};
}

// The tree's nodes that say something: [role, name, checked] for each one not ignored.
async function tree(cdp) {
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  return nodes.filter((n) => !n.ignored).map((n) => {
    const checked = (n.properties || []).find((p) => p.name === 'checked');
    return {role: n.role && n.role.value, name: (n.name && n.name.value) || '', checked: checked && checked.value.value};
  });
}
const named = (nodes, role) => nodes.filter((n) => n.role === role).map((n) => n.name);

// Waits until the tree has a node of `role` whose name `match` accepts; returns the tree then.
async function waitForNode(cdp, role, match, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const nodes = await tree(cdp);
    if (nodes.some((n) => n.role === role && match(n.name))) return nodes;
    if (Date.now() > end) throw new Error(`no ${what} within ${ms} ms: ${JSON.stringify(named(nodes, role))}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Presses Tab until the focused element's text starts with `name`.
async function tabTo(page, name) {
  for (let i = 0; i < 12; i++) {
    await page.keyboard.press('Tab');
    const text = await page.evaluate(() => document.activeElement.textContent || document.activeElement.ariaLabel || '');
    if (text.startsWith(name)) return;
  }
  throw new Error(`Tab never reached ${name}`);
}

test('the main menu is a layer of named controls, with the canvas hidden from it', async () => {
  const {context, page, cdp} = await open('?trace=1&seed=7');
  const nodes = await waitForNode(cdp, 'button', (n) => n.startsWith('DAILY RACE'), 10000, 'menu');
  assert.deepEqual(named(nodes, 'button'),
    ['Settings, key G', 'DRAW', 'TAP TO START, key Enter', 'DAILY RACE, key D']);
  assert.deepEqual(named(nodes, 'textbox'), ['YOUR NAME, key N']);
  assert.ok(named(nodes, 'StaticText').includes('Level 1'));
  assert.equal(nodes.filter((n) => n.role === 'status').length, 1, 'one live region');
  // No canvas (the game's, its strips, the backdrop) is left in the tree, named or not.
  assert.equal(nodes.filter((n) => n.role === 'canvas').length, 0);
  // The page can be zoomed; only the canvas stops a double tap from zooming.
  const viewport = await page.getAttribute('meta[name=viewport]', 'content');
  assert.doesNotMatch(viewport, /user-scalable|maximum-scale/);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('game')).touchAction), 'pinch-zoom');
  // Each control of the layer lies over the place where the game draws it (for touch exploration).
  const daily = await settledCenter(page, 'dailyButton');
  await page.waitForTimeout(500);
  const box = await page.locator('#a11y button', {hasText: 'DAILY RACE'}).boundingBox();
  assert.ok(daily.x > box.x && daily.x < box.x + box.width && daily.y > box.y && daily.y < box.y + box.height,
    `${JSON.stringify(daily)} in ${JSON.stringify(box)}`);
  await context.close();
});

test('the gear opens by its key, its switches toggle with Space and Escape closes it', async () => {
  const {context, page, cdp} = await open('?trace=1&seed=7');
  await waitForNode(cdp, 'button', (n) => n.startsWith('Settings'), 10000, 'the gear');
  await page.keyboard.press('g');
  let nodes = await waitForNode(cdp, 'switch', (n) => n === 'Sound', 3000, 'the switches');
  assert.deepEqual(named(nodes, 'switch'), ['Vibration', 'Sound', 'Reduced motion']);
  assert.equal(nodes.find((n) => n.name === 'Sound').checked, 'true');
  assert.equal(nodes.find((n) => n.name === 'Reduced motion').checked, 'false');
  await tabTo(page, 'Sound');
  await page.keyboard.press('Space');
  await page.waitForTimeout(300);
  nodes = await tree(cdp);
  assert.equal(nodes.find((n) => n.name === 'Sound').checked, 'false');
  await page.keyboard.press('Escape');
  await page.waitForTimeout(300);
  assert.deepEqual(named(await tree(cdp), 'switch'), []);
  await context.close();
});

test('the system asking for less motion turns the reduced-motion switch on', async () => {
  const {context, page, cdp} = await open('?trace=1&seed=7', {reducedMotion: 'reduce'});
  await waitForNode(cdp, 'button', (n) => n.startsWith('Settings'), 10000, 'the gear');
  await page.keyboard.press('g');
  const nodes = await waitForNode(cdp, 'switch', (n) => n === 'Reduced motion', 3000, 'the switch');
  assert.equal(nodes.find((n) => n.name === 'Reduced motion').checked, 'true');
  await context.close();
});

test('a whole race is played by Tab, Enter and the answer keys, and the tree follows it', async () => {
  const {context, page, trace, cdp} = await open('?trace=1&seed=7');
  await waitForNode(cdp, 'button', (n) => n.startsWith('TAP TO START'), 10000, 'the start');
  await tabTo(page, 'TAP TO START');
  // The menu takes the start once its panels have slid in.
  for (let i = 0; i < 10 && !trace.has(ev('question')); i++) {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(1000);
  }
  for (let round = 1; !trace.has(ev('outcome')); round++) {
    assert.ok(round <= 12, 'the race ended');
    const end0 = Date.now() + 20000;
    while (trace.events.filter(ev('question')).length < round) {
      assert.ok(Date.now() < end0, `question ${round}`);
      await page.waitForTimeout(100);
    }
    const question = trace.events.filter(ev('question'))[round - 1];
    // Mid-question: the four answers are buttons named by their words and keys, with the round and the
    // points left beside them.
    const nodes = await waitForNode(cdp, 'button', (n) => n.endsWith('key 4'), 10000, 'the answers');
    assert.deepEqual(named(nodes, 'button').filter((n) => / key [1-4]$/.test(n)),
      question.answers.map((a, i) => `${a}, key ${i + 1}`));
    assert.ok(named(nodes, 'StaticText').some((t) => /^ROUND \d+$/.test(t)), 'the round');
    assert.ok(named(nodes, 'StaticText').some((t) => /^Points left: \d PTS$/.test(t)), 'the points');
    await trace.waitFor((e) => e.ev === 'points' && e.f > question.f, 20000, 'the timer running');
    await page.keyboard.press(String(question.answers.indexOf(question.draw) + 1));
    await trace.waitFor((e) => e.ev === 'reveal' && e.f > question.f, 30000, `reveal ${round}`);
    const end = Date.now() + 30000;
    for (;;) {
      if (trace.has(ev('outcome'))) break;
      const now = await tree(cdp);
      if (named(now, 'button').some((n) => n.startsWith('TAP TO CONTINUE'))) {
        // At the results: the standings are the ranked rows.
        assert.equal(named(now, 'StaticText').filter((t) => /^[123] .+ \+\d$/.test(t)).length, 3);
        await page.keyboard.press('Enter');
        break;
      }
      assert.ok(Date.now() < end, 'the results take Enter');
      await page.waitForTimeout(200);
    }
  }
  assert.equal(trace.events.find(ev('outcome')).win, true);
  // The end: what the screen says is in the tree, and the outcome is announced.
  const nodes = await waitForNode(cdp, 'StaticText', (t) => t.includes('YOU WIN'), 20000, 'the outcome');
  assert.ok(nodes.length > 0);
  await trace.waitFor((e) => e.ev === 'announce' && e.text.includes('You win the race!'), 10000, 'the outcome said');
  const said = trace.events.filter(ev('announce'));
  assert.ok(said.some((e) => e.text.includes('You picked ')));
  for (let i = 1; i < said.length; i++) assert.ok(said[i].rt - said[i - 1].rt >= 0.999, 'at most one a second');
  // The live region says the latest of them.
  await page.waitForFunction(() => document.getElementById('a11y-live').textContent.length > 0);
  assert.deepEqual(trace.errors, []);
  await context.close();
});
