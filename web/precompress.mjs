// Writes a brotli (FILE.br) and a gzip (FILE.gz) copy beside every compressible file of the dist folder,
// at the strongest settings, as a static host serves them: web/serve.mjs picks the one the browser
// accepts. Usage: node web/precompress.mjs DIST
import {existsSync, readdirSync, readFileSync, statSync, unlinkSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const PRECOMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg',
  '.css']);

function files(dir) {
  return readdirSync(dir).flatMap((n) => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
}

const dist = process.argv[2];
if (!dist) {
  console.error('usage: node web/precompress.mjs DIST');
  process.exit(2);
}
for (const f of files(dist)) {
  const ext = extname(f);
  if (ext === '.br' || ext === '.gz') {
    // A copy whose original is gone goes too.
    if (!existsSync(f.slice(0, -ext.length))) unlinkSync(f);
    continue;
  }
  if (!PRECOMPRESSED.has(ext)) continue;
  const body = readFileSync(f);
  writeFileSync(f + '.br', brotliCompressSync(body, {params: {[constants.BROTLI_PARAM_QUALITY]: 11,
    [constants.BROTLI_PARAM_LGWIN]: 24, [constants.BROTLI_PARAM_SIZE_HINT]: body.length}}));
  writeFileSync(f + '.gz', gzipSync(body, {level: 9}));
}
