// The built page's manifest: the game's version from CMakeLists.txt, the upright orientation, and icons
// made from the game's one SVG icon at the sizes it names. Reads build/web/dist (tests/web/run.sh builds it first).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {dirname, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {DIST} from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

test('the manifest carries the project version, the upright orientation and icons made from the one SVG', () => {
  const version = /project\(DoodleDerby VERSION ([0-9.]+)/.exec(readFileSync(resolve(root, 'CMakeLists.txt'), 'utf8'));
  assert.ok(version, 'CMakeLists.txt names the project version');
  const manifest = JSON.parse(readFileSync(resolve(DIST, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.version, version[1]);
  assert.equal(manifest.orientation, 'portrait', 'the installed game opens upright');

  assert.ok(manifest.icons.length > 0);
  for (const icon of manifest.icons) {
    const bytes = readFileSync(resolve(DIST, icon.src));
    if (icon.type === 'image/svg+xml') {
      assert.deepEqual(bytes, readFileSync(resolve(root, 'data/doodle-derby.svg')), `${icon.src} is the game's icon`);
      continue;
    }
    // A PNG's IHDR chunk holds the width and height at bytes 16 and 20.
    assert.equal(bytes.toString('latin1', 1, 4), 'PNG', `${icon.src} is a PNG`);
    assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, `${icon.src} size`);
  }
});
