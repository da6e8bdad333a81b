// A small static file server for the browser build (no dependencies): node web/serve.mjs [DIR] [--port N]
// Serves DIR (default build/web/dist) on 127.0.0.1, compressed when the browser accepts it, and prints the
// address on its first line of output. --port 0 picks a free port. As a static host does, it serves the
// brotli or gzip copy written beside a file (FILE.br, FILE.gz: web/precompress.mjs) when there is one no
// older than the file, else gzips the file itself.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.wav': 'audio/wav', '.opus': 'audio/ogg', '.css': 'text/css', '.ico': 'image/x-icon',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg', '.css']);

export function startServer({root, port = 8000, host = '127.0.0.1'}) {
  const base = resolve(root);
  const gzipped = new Map();  // path -> {mtime, body}
  const server = createServer(async (req, res) => {
    try {
      let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) return send(res, 403, 'forbidden');
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) return send(res, 404, 'not found: ' + path);
      const ext = extname(file);
      // Browsers revalidate every file (no-cache) and get a 304 when it did not change, so that the
      // service worker storing the files after the first visit downloads nothing twice.
      const etag = `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}"`;
      const headers = {'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache',
        'ETag': etag};
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        return res.end();
      }
      let body;
      const accepts = req.headers['accept-encoding'] || '';
      const copy = COMPRESSIBLE.has(ext) ? await precompressed(file, info, accepts) : null;
      if (copy) {
        body = copy.body;
        headers['Content-Encoding'] = copy.encoding;
        headers['Vary'] = 'Accept-Encoding';
      } else if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(accepts)) {
        let entry = gzipped.get(file);
        if (!entry || entry.mtime !== info.mtimeMs) {
          entry = {mtime: info.mtimeMs, body: gzipSync(await readFile(file), {level: 9})};
          gzipped.set(file, entry);
        }
        body = entry.body;
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      } else {
        body = await readFile(file);
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (err) {
      send(res, 500, String(err));
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok({server, url: `http://${host}:${server.address().port}/`}));
  });
}

// The brotli or gzip copy of `file` the request accepts ({encoding, body}), or null when there is none
// up to date.
async function precompressed(file, info, accepts) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!new RegExp(`\\b${encoding}\\b`).test(accepts)) continue;
    const copy = await stat(file + suffix).catch(() => null);
    if (copy && copy.isFile() && copy.mtimeMs >= info.mtimeMs) {
      return {encoding, body: await readFile(file + suffix)};
    }
  }
  return null;
}

function send(res, status, text) {
  res.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'});
  res.end(text + '\n');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  let root = 'build/web/dist', port = 8000;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else root = args[i];
  }
  const {url} = await startServer({root, port}).catch((err) => {
    console.error(`cannot serve on port ${port}: ${err.message}`);
    process.exit(1);
  });
  console.log(`Doodle Derby is served at ${url}  (Ctrl+C stops)`);
}
