// Prepares assets/Resources for the browser: node web/pack-assets.mjs SRC_RESOURCES PACKED_RESOURCES STREAMED
// Everything the first frame can need (drawings, sprites) is copied to PACKED_RESOURCES, which is packed
// into doodle-derby.data and loaded before the game starts. The sound clips (Ogg Opus) go to
// STREAMED/Sounds/ instead: the page serves them as assets/Sounds/*.opus and fetches them after the
// first frame, so that sound never delays the start. Clips in any other format are refused, as the page
// could not play them.
import {copyFileSync, mkdirSync, readdirSync, rmSync, statSync} from 'node:fs';
import {join} from 'node:path';

const [src, packed, streamed] = process.argv.slice(2);
if (!src || !packed || !streamed) {
  console.error('usage: node pack-assets.mjs SRC_RESOURCES PACKED_RESOURCES STREAMED');
  process.exit(2);
}

function copyTree(from, to, rel) {
  mkdirSync(to, {recursive: true});
  for (const name of readdirSync(from).sort()) {
    const a = join(from, name), relName = rel ? `${rel}/${name}` : name;
    if (statSync(a).isDirectory()) {
      copyTree(a, join(to, name), relName);
    } else if (relName.startsWith('Sounds/')) {
      if (!name.endsWith('.opus')) {
        console.error(`pack-assets: ${a}: the browser build plays Ogg Opus clips only (make them with tools/make-sounds)`);
        process.exit(1);
      }
      mkdirSync(join(streamed, 'Sounds'), {recursive: true});
      copyFileSync(a, join(streamed, relName));
    } else {
      copyFileSync(a, join(to, name));
    }
  }
}

rmSync(packed, {recursive: true, force: true});
rmSync(streamed, {recursive: true, force: true});
mkdirSync(streamed, {recursive: true});
copyTree(src, packed, '');
// The packed tree keeps no empty Sounds/ folder.
rmSync(join(packed, 'Sounds'), {recursive: true, force: true});
