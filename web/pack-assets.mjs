// Prepares assets/Resources for the browser package: node web/pack-assets.mjs SRC_RESOURCES DEST_RESOURCES
// Copies every file; 16-bit PCM WAV clips at 44.1 or 48 kHz are halved in rate (low-passed first), which
// halves the largest part of the download. Most clips are synthesised tones well under the new Nyquist
// frequency (11 kHz) and sound the same; a clip that would lose more than 1% of its energy (a noise
// burst, say) is kept as it is.
import {mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [src, dest] = process.argv.slice(2);
if (!src || !dest) {
  console.error('usage: node pack-assets.mjs SRC_RESOURCES DEST_RESOURCES');
  process.exit(2);
}

// Low-pass FIR for 2:1 decimation: windowed sinc at a quarter of the input rate (Blackman window).
const TAPS = 63;
const FIR = (() => {
  const h = [], m = (TAPS - 1) / 2;
  for (let i = 0; i < TAPS; i++) {
    const n = i - m, x = 0.5 * Math.PI * n;
    const sinc = n === 0 ? 0.5 : Math.sin(x) / (Math.PI * n);
    const w = 0.42 - 0.5 * Math.cos(2 * Math.PI * i / (TAPS - 1)) + 0.08 * Math.cos(4 * Math.PI * i / (TAPS - 1));
    h.push(sinc * w);
  }
  const sum = h.reduce((a, b) => a + b, 0);
  return h.map((v) => v / sum);
})();

// The PCM layout of a WAV file, or null when it is not a plain 16-bit PCM file this step can halve.
function wavLayout(b) {
  if (b.length < 12 || b.toString('ascii', 0, 4) !== 'RIFF' || b.toString('ascii', 8, 12) !== 'WAVE') return null;
  let at = 12, fmt = null;
  while (at + 8 <= b.length) {
    const id = b.toString('ascii', at, at + 4), len = b.readUInt32LE(at + 4), body = at + 8;
    if (body + len > b.length) return null;
    if (id === 'fmt ' && len >= 16) {
      fmt = {format: b.readUInt16LE(body), channels: b.readUInt16LE(body + 2), rate: b.readUInt32LE(body + 4),
        bits: b.readUInt16LE(body + 14)};
    } else if (id === 'data' && fmt) {
      return {...fmt, data: b.subarray(body, body + len)};
    }
    at = body + len + (len & 1);
  }
  return null;
}

function halveWav(b) {
  const w = wavLayout(b);
  if (!w || w.format !== 1 || w.bits !== 16 || w.channels < 1 || (w.rate !== 44100 && w.rate !== 48000)) return b;
  const ch = w.channels, frames = Math.floor(w.data.length / (2 * ch)), outFrames = Math.ceil(frames / 2);
  const out = Buffer.alloc(44 + outFrames * ch * 2);
  const m = (TAPS - 1) / 2;
  for (let c = 0; c < ch; c++) {
    for (let o = 0; o < outFrames; o++) {
      let acc = 0;
      for (let k = 0; k < TAPS; k++) {
        const i = 2 * o + k - m;
        if (i >= 0 && i < frames) acc += FIR[k] * w.data.readInt16LE((i * ch + c) * 2);
      }
      out.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(acc))), 44 + (o * ch + c) * 2);
    }
  }
  let before = 0, after = 0;
  for (let i = 0; i < frames * ch; i++) before += w.data.readInt16LE(2 * i) ** 2;
  for (let i = 0; i < outFrames * ch; i++) after += 2 * out.readInt16LE(44 + 2 * i) ** 2;
  if (after < 0.99 * before) return b;
  const rate = w.rate / 2;
  out.write('RIFF', 0, 'ascii');
  out.writeUInt32LE(out.length - 8, 4);
  out.write('WAVEfmt ', 8, 'ascii');
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20);
  out.writeUInt16LE(ch, 22);
  out.writeUInt32LE(rate, 24);
  out.writeUInt32LE(rate * ch * 2, 28);
  out.writeUInt16LE(ch * 2, 32);
  out.writeUInt16LE(16, 34);
  out.write('data', 36, 'ascii');
  out.writeUInt32LE(outFrames * ch * 2, 40);
  return out;
}

function pack(from, to) {
  mkdirSync(to, {recursive: true});
  for (const name of readdirSync(from)) {
    const a = join(from, name), b = join(to, name);
    if (statSync(a).isDirectory()) {
      pack(a, b);
      continue;
    }
    const bytes = readFileSync(a);
    writeFileSync(b, name.toLowerCase().endsWith('.wav') ? halveWav(bytes) : bytes);
  }
}

rmSync(dest, {recursive: true, force: true});
pack(src, dest);
