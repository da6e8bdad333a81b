// The Canvas2D player of the painter's command list, the sprites and text measuring, called from
// WebPainter.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  dd_paint_install: function (stale) {
    const dd = Module.dd;
    // The command list's opcodes, by the names WebPainter.cpp writes them under (DD_OP is made from the
    // same list, src/platform/DrawOps.h, at build time).
    const {
      BEGIN,
      BEGIN_RETAINED,
      END_RETAINED,
      TARGET,
      CLEAR,
      COMPOSITE,
      SET_TRANSFORM,
      SAVE,
      RESTORE,
      TRANSLATE,
      SCALE,
      ROTATE,
      ALPHA,
      CLIP,
      FILL_RRECT,
      STROKE_RRECT,
      SHADOW,
      CIRCLE,
      RING,
      POLYLINE,
      POLYGON,
      TEXT,
      SVG,
      PATTERN,
    } = DD_OP;
    const PI = Math.PI;
    // Tells the painter that pixels already drawn are gone or wrong: it draws the next frame whole.
    const staleWord = stale >> 2;
    function markStale() {
      HEAPU32[staleWord] = 1;
      if (dd.wake) dd.wake();
    }
    // What the page painted, for the browser tests and the measurements.
    dd.stats = {paints: 0, area: 0, lastArea: 0, rects: 0};
    const colours = new Map();
    // Packed 0xRRGGBBAA -> CSS colour, cached.
    function css(c) {
      let s = colours.get(c);
      if (s === undefined) {
        s =
          'rgba(' +
          (c >>> 24) +
          ',' +
          ((c >>> 16) & 255) +
          ',' +
          ((c >>> 8) & 255) +
          ',' +
          (c & 255) / 255 +
          ')';
        if (colours.size > 512) colours.clear();
        colours.set(c, s);
      }
      return s;
    }
    // The page's other parts (the text box) colour themselves the same way.
    dd.css = css;
    function font(size) {
      return 'bold ' + size + 'px sans-serif';
    }
    // Text widths at 100 px, measured once per string (they scale with the size).
    const widths = new Map();
    function textWidth(s) {
      let w = widths.get(s);
      if (w === undefined) {
        const m = dd.measure;
        m.font = font(100);
        w = m.measureText(s).width;
        if (widths.size > 4096) widths.clear();
        widths.set(s, w);
      }
      return w;
    }
    // Where the baseline sits below the box centre, per pixel of size, so that the face's
    // ascent-to-descent band is centred (as the desktop painter does). Measured once.
    let baselineShift = null;
    function baselineFromCentre() {
      if (baselineShift === null) {
        const m = dd.measure;
        m.font = font(100);
        const t = m.measureText('Hg');
        const a = t.fontBoundingBoxAscent,
          d = t.fontBoundingBoxDescent;
        baselineShift = a > 0 && d >= 0 ? (a - d) / 200 : NaN;
      }
      return baselineShift;
    }
    function roundedRect(ctx, x, y, w, h, r) {
      r = Math.max(0, Math.min(r, w / 2, h / 2));
      ctx.beginPath();
      ctx.moveTo(x + r, y);
      ctx.lineTo(x + w - r, y);
      ctx.arc(x + w - r, y + r, r, -PI / 2, 0);
      ctx.lineTo(x + w, y + h - r);
      ctx.arc(x + w - r, y + h - r, r, 0, PI / 2);
      ctx.lineTo(x + r, y + h);
      ctx.arc(x + r, y + h - r, r, PI / 2, PI);
      ctx.lineTo(x, y + r);
      ctx.arc(x + r, y + r, r, PI, 1.5 * PI);
      ctx.closePath();
    }
    // Only the blurred shadow of the shape, drawn by the canvas: the shape itself is moved off the canvas
    // and its shadow offset brings the shadow back to where the shape would be, whatever the transform.
    function blurredShadow(ctx, x, y, w, h, r, blur, c) {
      const m = ctx.getTransform();
      const det = m.a * m.d - m.b * m.c;
      if (!det) return;
      const D = 4 * (ctx.canvas.width + ctx.canvas.height) + 4 * blur;
      ctx.save();
      ctx.shadowColor = css(c);
      ctx.shadowBlur = blur * Math.sqrt(Math.abs(det));
      ctx.shadowOffsetX = D;
      ctx.shadowOffsetY = 0;
      ctx.translate((-m.d * D) / det, (m.b * D) / det);
      roundedRect(ctx, x, y, w, h, r);
      ctx.fillStyle = '#000';
      ctx.fill();
      ctx.restore();
    }
    // A blurred shadow costs the canvas a layer the size of the shape, blurred at every call. Under a
    // transform that only moves and scales alike, a shape longer on both sides than its two corners and
    // the blur has its shadow drawn from nine pieces of one small shadow drawn once: the corners copied,
    // the straight runs (where the blur is the same all the way) stretched from two pixels, the middle
    // filled. The pieces go to whole device pixels, where they meet without seams (a shadow moved by
    // under half a pixel looks the same). A shorter shape (a pill, a ring) has a picture of its own
    // shadow, but only once it has been drawn at the same size two frames running (a ring at rest is
    // drawn again at every frame; a pill that breathes meets a new size at each one and is blurred).
    // The picture kept under `key` in `map`, made by `make` when missing; the least recently used of
    // more than `most` pictures is let go.
    function remember(map, key, most, make) {
      let v = map.get(key);
      if (v) {
        map.delete(key);
      } else {
        v = make();
        if (map.size >= most) map.delete(map.keys().next().value);
      }
      map.set(key, v);
      return v;
    }
    // A canvas of w x h pixels to draw a picture into.
    function picture(w, h) {
      const cv = document.createElement('canvas');
      cv.width = w;
      cv.height = h;
      return cv;
    }
    const shadows = new Map();
    const wholes = new Map();
    let seenBefore = new Set(),
      seenNow = new Set();
    // The shadow of a W x H shape at device pixel (X, Y), corner R, blur B, spreading `reach` past it.
    // Drawn from its picture or blurred in place, it is the same: the shape on whole pixels.
    function wholeShadow(ctx, X, Y, W, H, R, B, reach, c) {
      const key = W + ':' + H + ':' + R + ':' + B + ':' + c;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      if (wholes.has(key) || (seenBefore.has(key) && W * H <= 512 * 512)) {
        const cv = remember(wholes, key, 16, () => {
          const cv = picture(W + 2 * reach, H + 2 * reach);
          blurredShadow(cv.getContext('2d'), reach, reach, W, H, R, B, c);
          return cv;
        });
        ctx.drawImage(cv, X - reach, Y - reach);
      } else {
        seenNow.add(key);
        blurredShadow(ctx, X, Y, W, H, R, B, c);
      }
      ctx.restore();
    }
    function shadow(ctx, x, y, w, h, r, blur, c) {
      const m = ctx.getTransform();
      const k = m.a;
      if (m.b !== 0 || m.c !== 0 || !(k > 0) || Math.abs(m.d - k) > 1e-6 * k)
        return blurredShadow(ctx, x, y, w, h, r, blur, c);
      // Radius and blur to whole pixels, so that shapes alike, and a shape as it scales, share pictures.
      const R = Math.round(Math.max(0, Math.min(r, w / 2, h / 2)) * k),
        B = Math.round(blur * k);
      const W = Math.round(w * k),
        H = Math.round(h * k);
      // The shape's corner on whole device pixels.
      const X = Math.round(x * k + m.e + (w * k - W) / 2),
        Y = Math.round(y * k + m.f + (h * k - H) / 2);
      const reach = Math.ceil(1.5 * B) + 1; // how far the blur spreads past the shape
      const edge = R + reach; // from the shape's side, what a corner shapes
      const inner = 2 * edge + 2; // the picture's square: two corners and a straight run of two pixels
      if (B < 1) return blurredShadow(ctx, x, y, w, h, r, blur, c);
      if (W < inner || H < inner) return wholeShadow(ctx, X, Y, W, H, R, B, reach, c);
      // The picture: the shadow of a square of `inner` device pixels, with the blur's reach around it.
      const cv = remember(shadows, R + ':' + B + ':' + c, 32, () => {
        const cv = picture(inner + 2 * reach, inner + 2 * reach);
        blurredShadow(cv.getContext('2d'), reach, reach, inner, inner, R, B, c);
        return cv;
      });
      // Runs across the picture and across the shadow drawn: the near corner, the straight run, the far one.
      const L = reach + edge;
      const runs = [
        [0, L],
        [L, 2],
        [L + 2, L],
      ];
      const places = (at, n) => [
        [at, L],
        [at + L, n + 2 * reach - 2 * L],
        [at + n + 2 * reach - L, L],
      ];
      const px = places(X - reach, W),
        py = places(Y - reach, H);
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      // Every piece is a copy or a stretch of pixels alike: nearest sampling draws them exactly, faster.
      ctx.imageSmoothingEnabled = false;
      for (let j = 0; j < py.length; j++)
        for (let i = 0; i < px.length; i++) {
          if (i === 1 && j === 1) {
            // The middle is wholly covered: the colour itself.
            ctx.fillStyle = css(c);
            ctx.fillRect(px[1][0], py[1][0], px[1][1], py[1][1]);
          } else {
            ctx.drawImage(
              cv,
              runs[i][0],
              runs[j][0],
              runs[i][1],
              runs[j][1],
              px[i][0],
              py[j][0],
              px[i][1],
              py[j][1],
            );
          }
        }
      ctx.restore();
    }
    // The size a line is drawn at: to half pixels (text that pulses would otherwise meet a new size at
    // every frame, and the browser shapes and rasterises its glyphs again for each one), and, for a line
    // that shrinks to fit, within the width: widths are close to proportional to the size, so one step
    // a hair inside the box.
    function fitSize(s, size, w, shrink) {
      size = Math.max(0.5, Math.round(size * 2) / 2);
      if (shrink && w > 0) {
        const tw = (textWidth(s) * size) / 100;
        if (tw > w) size = Math.max(1, Math.floor(((size * w) / tw) * 0.995 * 2) / 2);
      }
      return size;
    }
    // A line that an animation scales far from its rest size (popping in) would meet new glyph sizes at
    // every frame, which the browser shapes and rasterises again each time. It is drawn from a picture
    // of the line at its rest size times a whole octave of its scale (the one at or just above it),
    // scaled the rest of the way (0.54 to 1.15 times), so that a line popping in makes a few pictures.
    // Below half its size a line is drawn from the half-size picture: it is small and growing fast,
    // and a picture for each octave on the way up cost the frames that made them more than they drew.
    const lines = new Map();
    function scaledText(ctx, s, rest, scale, c, align, ax, baseline) {
      const q = Math.max(0.5, Math.pow(2, Math.ceil(Math.log2(scale) - 0.2)));
      const l = remember(lines, s + '|' + rest + '|' + c + '|' + q, 48, () => {
        const px = rest * q,
          pad = Math.ceil(px * 0.25) + 2;
        const g = dd.measure;
        g.font = font(px);
        const t = g.measureText(s);
        const up = Math.ceil(t.fontBoundingBoxAscent || px) + pad,
          down = Math.ceil(t.fontBoundingBoxDescent || px * 0.3) + pad;
        const cv = picture(Math.min(4096, Math.ceil(t.width) + 2 * pad), Math.min(4096, up + down));
        const tc = cv.getContext('2d');
        tc.font = font(px);
        tc.textBaseline = 'alphabetic';
        tc.fillStyle = css(c);
        tc.fillText(s, pad, up);
        return {cv, pad, up, width: t.width};
      });
      const f = scale / q;
      const left = ax - (align === 0 ? 0 : align === 1 ? l.width / 2 : l.width) * f;
      ctx.drawImage(l.cv, left - l.pad * f, baseline - l.up * f, l.cv.width * f, l.cv.height * f);
    }
    function ring(ctx, cx, cy, ro, ri, start, sweep) {
      ctx.beginPath();
      if (Math.abs(sweep) >= 2 * PI - 1e-4) {
        ctx.arc(cx, cy, ro, 0, 2 * PI);
        if (ri > 0) {
          ctx.moveTo(cx + ri, cy);
          ctx.arc(cx, cy, ri, 0, 2 * PI, true);
        }
        return;
      }
      const end = start + sweep;
      arcInPieces(ctx, cx, cy, ro, start, end);
      if (ri > 0) arcInPieces(ctx, cx, cy, ri, end, start);
      else ctx.lineTo(cx, cy);
      ctx.closePath();
    }
    // An arc from `from` to `to` (either way round) in pieces that end on the multiples of a sixteenth of
    // a half turn, so that a sector whose ends move keeps the same curves everywhere between them.
    function arcInPieces(ctx, cx, cy, r, from, to) {
      const piece = PI / 16;
      let a = from;
      if (to >= from) {
        while (a < to) {
          const next = Math.min(to, (Math.floor(a / piece + 1e-9) + 1) * piece);
          ctx.arc(cx, cy, r, a, next, false);
          a = next;
        }
      } else {
        while (a > to) {
          const next = Math.max(to, (Math.ceil(a / piece - 1e-9) - 1) * piece);
          ctx.arc(cx, cy, r, a, next, true);
          a = next;
        }
      }
    }
    // A bitmap of a sprite, coloured by the tint (the picture multiplied by it, keeping the picture's
    // alpha) unless the tint is white. Rendered at the drawn size in device pixels, rounded up to 16 so
    // that small changes reuse it.
    function bitmap(s, rgb, dw, dh) {
      const bw = Math.min(2048, Math.max(16, Math.ceil(dw / 16) * 16));
      const bh = Math.min(2048, Math.max(16, Math.ceil(dh / 16) * 16));
      return remember(s.bitmaps, rgb + ':' + bw + 'x' + bh, 8, () => {
        const c = picture(bw, bh);
        const t = c.getContext('2d');
        t.drawImage(s.img, 0, 0, bw, bh);
        if (rgb !== 0xffffff) {
          t.globalCompositeOperation = 'multiply';
          t.fillStyle = '#' + (rgb | 0x1000000).toString(16).slice(1);
          t.fillRect(0, 0, bw, bh);
          t.globalCompositeOperation = 'destination-in';
          t.drawImage(s.img, 0, 0, bw, bh);
        }
        return c;
      });
    }
    function sprite(ctx, s, x, y, w, h, tint) {
      const a = (tint & 255) / 255;
      if (!s || !s.ready || a <= 0 || w <= 0 || h <= 0) return;
      // Drawn from a bitmap of the picture, coloured or not: the browser would otherwise rasterise the
      // SVG again at every new size, and a sprite that bobs or pulses meets one every frame.
      const m = ctx.getTransform();
      const dw = w * Math.hypot(m.a, m.b),
        dh = h * Math.hypot(m.c, m.d),
        rgb = tint >>> 8;
      const src = rgb === 0xffffff && Math.max(dw, dh) > 2048 ? s.img : bitmap(s, rgb, dw, dh);
      const ga = ctx.globalAlpha;
      ctx.globalAlpha = ga * a;
      ctx.drawImage(src, x, y, w, h);
      ctx.globalAlpha = ga;
    }
    // A sprite laid in rows of tiles edge to edge (a paper backdrop) is copied, unscaled and to whole
    // pixels, from a strip: a bitmap of a row of its tiles drawn once at the row's position within a
    // pixel. Drawing the picture again for every tile of every repainted rectangle cost most of a frame;
    // a scrolling backdrop moves by whole pixels, so a handful of strips serve every step.
    const PHASES = 16; // positions within a pixel kept apart, per axis
    function strip(s, w, h, fx, fy, n) {
      const key = w + 'x' + h + '@' + fx + ',' + fy;
      let c = s.strips.get(key);
      if (c && c.tiles >= n) {
        s.strips.delete(key);
        s.strips.set(key, c);
        return c;
      }
      const tiles = Math.max(n, c ? c.tiles : 0);
      c = document.createElement('canvas');
      c.width = Math.ceil(fx / PHASES + tiles * w) + 1;
      c.height = Math.ceil(fy / PHASES + h) + 1;
      c.tiles = tiles;
      const g = c.getContext('2d');
      for (let i = 0; i < tiles; i++) g.drawImage(s.img, fx / PHASES + i * w, fy / PHASES, w, h);
      if (s.strips.size >= 16) s.strips.delete(s.strips.keys().next().value);
      s.strips.set(key, c);
      return c;
    }
    // Draws `n` tiles of sprite `s` side by side from (x, y), each w x h, from a strip; false when the
    // transform scales or turns, which strips do not serve.
    function tiles(ctx, s, x, y, w, h, n, tint) {
      const m = ctx.getTransform();
      if (m.a !== 1 || m.b !== 0 || m.c !== 0 || m.d !== 1) return false;
      const a = (tint & 255) / 255;
      if (!s.ready || a <= 0 || w <= 0 || h <= 0) return true;
      const X = Math.floor(x + m.e),
        Y = Math.floor(y + m.f);
      const fx = Math.round((x + m.e - X) * PHASES),
        fy = Math.round((y + m.f - Y) * PHASES);
      const c = strip(s, w, h, fx, fy, n);
      const sw = Math.min(c.width, Math.ceil(fx / PHASES + n * w) + 1);
      const ga = ctx.globalAlpha;
      ctx.globalAlpha = ga * a;
      ctx.drawImage(c, 0, 0, sw, c.height, X - m.e, Y - m.f, sw, c.height);
      ctx.globalAlpha = ga;
      return true;
    }
    dd.sprites = [];
    dd.markStale = markStale;
    dd.measure = document.createElement('canvas').getContext('2d');
    dd.firstFrameMs = 0;

    // The frame: strips of canvas one above the other, over the page's canvas (which takes the input
    // and is never drawn into). A frame that changes a little of the screen draws into the strips it
    // touches only. Drawing goes to the strips that the rectangle being repainted meets, each moved by
    // its own top (whole pixels, so that each draws what one canvas would draw there).
    const STRIP = 320; // device pixels a strip is tall, about
    const strips = {list: [], width: 0, height: 0, key: '', place: '', options: null};
    // How the strips' contexts are made. Where the page is drawn without a GPU (no WebGL, or a software
    // renderer behind it), an ordinary canvas is copied whole for the compositor at every frame that
    // changes any canvas of the page, which cost a frame more than its drawing did: there the strips are
    // desynchronised, each handed over only when drawn into. With a GPU a canvas is handed over without
    // a copy, and an ordinary one is shown only whole frames (a desynchronised one may be shown while it
    // is drawn into), so the strips stay ordinary.
    function stripOptions() {
      if (strips.options) return strips.options;
      let software = true;
      try {
        const g = document.createElement('canvas').getContext('webgl');
        if (g) {
          const info = g.getExtension('WEBGL_debug_renderer_info');
          const name = String(g.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : g.RENDERER));
          software = /swiftshader|llvmpipe|softpipe|software/i.test(name);
          const lose = g.getExtension('WEBGL_lose_context');
          if (lose) lose.loseContext();
        }
      } catch {
        software = true;
      }
      strips.options = {desynchronized: software};
      return strips.options;
    }
    // Device rows at which a strip may start: where its edge falls on a whole CSS pixel, which the page's
    // compositor puts on the very row (an edge between CSS pixels is moved or resampled). At a density
    // that has none within a few dozen rows, the frame is one strip.
    function stripStep() {
      const k = cssPerPx();
      for (let u = 1; u <= 64; u++) {
        const v = u * k;
        if (Math.abs(v - Math.round(v)) < 1e-6) return u;
      }
      return 0;
    }
    function layoutStrips(w, h) {
      const step = stripStep();
      const key = w + 'x' + h + '/' + step;
      if (strips.key === key) return;
      strips.key = key;
      const n = step ? Math.max(1, Math.round(h / STRIP)) : 1;
      while (strips.list.length > n) strips.list.pop().c.remove();
      while (strips.list.length < n) {
        const c = document.createElement('canvas');
        c.className = 'strip';
        c.style.cssText = 'position:absolute;pointer-events:none';
        c.addEventListener('contextlost', markStale);
        c.addEventListener('contextrestored', markStale);
        const last = strips.list.length ? strips.list[strips.list.length - 1].c : dd.canvas;
        last.parentNode.insertBefore(c, last.nextSibling);
        strips.list.push({c, g: c.getContext('2d', stripOptions()), top: 0, h: 0});
      }
      const edge = (i) => (i >= n ? h : i === 0 ? 0 : Math.round((i * h) / n / step) * step);
      for (let i = 0; i < n; i++) {
        const st = strips.list[i];
        st.top = edge(i);
        st.h = edge(i + 1) - st.top;
        // A resize clears the pixels, as it does a single canvas.
        st.c.width = w;
        st.c.height = st.h;
        st.g.setTransform(1, 0, 0, 1, 0, -st.top);
        st.primed = false;
      }
      strips.place = '';
      strips.width = w;
      strips.height = h;
      resetFrame();
    }
    // The strips cover what the page's canvas covers.
    function placeStrips() {
      const cs = dd.canvas.style,
        place = cs.left + ',' + cs.top + ',' + cs.width + ',' + cs.height;
      // Placed already for this place of the canvas and this layout of the strips.
      if (strips.place === place) return;
      strips.place = place;
      const k = cssPerPx(),
        cssPx = (v) => Math.round(v * 64) / 64 + 'px';
      for (const st of strips.list) {
        const ss = st.c.style,
          last = st.top + st.h >= strips.height;
        ss.left = cs.left;
        ss.width = cs.width;
        ss.top = cssPx((parseFloat(cs.top) || 0) + st.top * k);
        // The last strip ends where the page's canvas ends.
        ss.height = last ? 'calc(' + cs.height + ' - ' + cssPx(st.top * k) + ')' : cssPx(st.h * k);
      }
    }
    // The strips that device rows y0 to y1 meet.
    function stripsMeeting(y0, y1) {
      return strips.list.filter((st) => y0 < st.top + st.h && st.top < y1);
    }
    // A 2D context of one pixel that is never shown.
    function scratch() {
      if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(1, 1).getContext('2d');
      const c = document.createElement('canvas');
      c.width = c.height = 1;
      return c.getContext('2d');
    }
    // The frame's drawing context: a Canvas 2D context over the strips, whose calls reach only the
    // strips drawn on. State set outside any clip is logged, and a strip first drawn on (or met by the
    // clip being repainted) takes the log before its first call. A small context of its own mirrors the
    // state, to answer what is asked of it (the transform, the alpha). Only what the painter uses is here.
    const frame = {
      mirror: scratch(),
      log: [], // [name, args, level]: state set outside a narrowed clip, for strips not yet primed
      primed: [], // strips that hold the state so far
      level: 0, // saves open
      narrowed: null, // while repainting a clip: the strips it meets
      narrowLevel: -1,
      span: null, // the device rows the drawing call being played can touch (null: any)
    };
    function prime(st) {
      if (st.primed) return;
      // (No destructuring here: the build's minifier garbles it in a for-of.)
      for (const e of frame.log) call(st, e[0], e[1]);
      st.primed = true;
      frame.primed.push(st);
    }
    // Each state call as applied to a strip (which draws the frame's device pixels from its own top), with
    // its arguments spelled out: cheaper than apply() on every call of every strip.
    const APPLY = {
      setTransform: (st, a) => st.g.setTransform(a[0], a[1], a[2], a[3], a[4], a[5] - st.top),
      save: (st) => st.g.save(),
      translate: (st, a) => st.g.translate(a[0], a[1]),
      scale: (st, a) => st.g.scale(a[0], a[1]),
      rotate: (st, a) => st.g.rotate(a[0]),
      beginPath: (st) => st.g.beginPath(),
      rect: (st, a) => st.g.rect(a[0], a[1], a[2], a[3]),
      clip: (st) => st.g.clip(),
      arc: (st, a) => st.g.arc(a[0], a[1], a[2], a[3], a[4], !!a[5]),
      moveTo: (st, a) => st.g.moveTo(a[0], a[1]),
      lineTo: (st, a) => st.g.lineTo(a[0], a[1]),
      closePath: (st) => st.g.closePath(),
    };
    const PROPERTIES = [
      'globalAlpha',
      'globalCompositeOperation',
      'fillStyle',
      'strokeStyle',
      'lineWidth',
      'lineCap',
      'lineJoin',
      'font',
      'textAlign',
      'textBaseline',
      'shadowColor',
      'shadowBlur',
      'shadowOffsetX',
      'shadowOffsetY',
      'imageSmoothingEnabled',
    ];
    for (const name of PROPERTIES)
      APPLY[name] = (st, a) => {
        st.g[name] = a[0];
      };
    function call(st, name, args) {
      APPLY[name](st, args);
    }
    // State: to the strips that hold the state (logged for the others), and what is asked back (the
    // transform, the alpha, and the saves that restore them) to the mirror.
    const mirror = {g: frame.mirror, top: 0};
    const MIRRORED = new Set(['save', 'setTransform', 'translate', 'scale', 'rotate', 'globalAlpha']);
    function state(name, args) {
      if (MIRRORED.has(name)) call(mirror, name, args);
      if (frame.narrowed) {
        for (const st of frame.narrowed) call(st, name, args);
        return;
      }
      frame.log.push([name, Array.prototype.slice.call(args), frame.level]);
      for (const st of frame.primed) call(st, name, args);
    }
    // Drawing: to the strips of the clip being repainted (or all), within the rows the call can touch,
    // primed first.
    function draw(name, args) {
      const to = frame.narrowed || strips.list,
        span = frame.span;
      for (const st of to) {
        if (span && (st.top >= span[1] || st.top + st.h <= span[0])) continue;
        prime(st);
        st.g[name].apply(st.g, args);
      }
    }
    // Starts the frame's state afresh (the strips' saves are all restored by then).
    function resetFrame() {
      for (const st of frame.primed) st.primed = false;
      frame.primed = [];
      frame.log = [];
      frame.level = 0;
      frame.narrowed = null;
      frame.narrowLevel = -1;
      frame.span = null;
    }
    // Repaints within a clip to the strips it meets only, until the save now open is restored.
    function narrowTo(list) {
      for (const st of list) prime(st);
      frame.narrowed = list;
      frame.narrowLevel = frame.level;
    }
    const frameCtx = {
      canvas: {
        get width() {
          return strips.width;
        },
        get height() {
          return strips.height;
        },
      },
      getTransform() {
        return frame.mirror.getTransform();
      },
      setTransform() {
        state('setTransform', arguments);
      },
      save() {
        frame.level++;
        state('save', arguments);
      },
      restore() {
        if (frame.level <= 0) return;
        frame.mirror.restore();
        if (frame.narrowed && frame.level > frame.narrowLevel) {
          for (const st of frame.narrowed) st.g.restore();
        } else {
          // The save the clip was narrowed under closes on every strip that holds it.
          frame.narrowed = null;
          frame.narrowLevel = -1;
          for (const st of frame.primed) st.g.restore();
          const l = frame.level;
          while (frame.log.length && frame.log[frame.log.length - 1][2] >= l) frame.log.pop();
        }
        frame.level--;
      },
    };
    for (const name of [
      'translate',
      'scale',
      'rotate',
      'beginPath',
      'rect',
      'clip',
      'arc',
      'moveTo',
      'lineTo',
      'closePath',
    ])
      frameCtx[name] = function () {
        state(name, arguments);
      };
    for (const name of ['fill', 'stroke', 'fillText', 'drawImage', 'clearRect', 'fillRect'])
      frameCtx[name] = function () {
        draw(name, arguments);
      };
    for (const name of PROPERTIES)
      Object.defineProperty(frameCtx, name, {
        get() {
          if (MIRRORED.has(name)) return frame.mirror[name];
          const st = (frame.narrowed && frame.narrowed[0]) || frame.primed[0];
          return (st ? st.g : frame.mirror)[name];
        },
        set() {
          state(name, arguments);
        },
      });
    // A context nothing is shown from, for calls that must reach no strip.
    const nowhere = scratch();
    // The frame as one picture, for the browser tests.
    dd.grab = function () {
      const c = new OffscreenCanvas(Math.max(1, strips.width), Math.max(1, strips.height));
      const g = c.getContext('2d');
      for (const st of strips.list) g.drawImage(st.c, 0, st.top);
      return c;
    };

    // The overlay layer: transparent, the frame's size, made when first drawn into.
    function overlay() {
      if (!dd.overlay) {
        const w = strips.width,
          h = strips.height;
        let c;
        if (typeof OffscreenCanvas === 'function') {
          c = new OffscreenCanvas(w, h);
        } else {
          c = document.createElement('canvas');
          c.width = w;
          c.height = h;
        }
        c.addEventListener('contextlost', markStale);
        c.addEventListener('contextrestored', markStale);
        dd.overlay = c;
        dd.octx = c.getContext('2d');
      }
      return dd.octx;
    }
    // The backdrop layer beneath the canvas: an element filled with the clear colour, over which a tiled
    // backdrop is an element a tile wider and two taller than its area, its background one period of the
    // pattern drawn once; the page's compositor moves it, so a backdrop that drifts costs the canvas
    // nothing. (A canvas there would be copied for the compositor at every frame.) Made when first needed.
    function backdrop() {
      let b = dd.backdrop;
      if (!b) {
        const el = document.createElement('div');
        el.id = 'backdrop';
        el.style.cssText = 'position:absolute;pointer-events:none;overflow:hidden';
        const clip = document.createElement('div');
        clip.style.cssText = 'position:absolute;overflow:hidden';
        const tiles = document.createElement('div');
        tiles.style.cssText = 'position:absolute;left:0;top:0;background-repeat:repeat;will-change:transform';
        clip.appendChild(tiles);
        el.appendChild(clip);
        dd.canvas.parentNode.insertBefore(el, dd.canvas);
        b = dd.backdrop = {el, clip, tiles, key: '', colour: '', place: ''};
      }
      // It covers what the canvas covers.
      const cs = dd.canvas.style,
        es = b.el.style;
      if (es.left !== cs.left) es.left = cs.left;
      if (es.top !== cs.top) es.top = cs.top;
      if (es.width !== cs.width) es.width = cs.width;
      if (es.height !== cs.height) es.height = cs.height;
      return b;
    }
    // CSS pixels per device pixel of the canvas.
    function cssPerPx() {
      const c = dd.canvas;
      return (parseFloat(c.style.width) || c.width) / c.width;
    }
    function backdropClear(c) {
      const b = backdrop(),
        colour = css(c | 255);
      if (b.colour !== colour) b.el.style.background = b.colour = colour;
      // A backdrop without tiles shows the colour alone until tiles come.
      b.tiles.style.visibility = 'hidden';
    }
    function backdropTiles(s, ax, ay, aw, ah, ox, oy, side) {
      const b = backdrop();
      if (!s || !s.ready) return; // drawn again once the picture has loaded
      const t = b.tiles,
        k = cssPerPx();
      const key = s.img.src + ':' + side + ':' + k;
      if (b.key !== key) {
        // One period: a tile across, two down; row 0 starts at the corner, row 1 half a tile across.
        const pw = Math.ceil(side),
          ph = Math.ceil(2 * side);
        const c = picture(pw, ph);
        const g = c.getContext('2d');
        g.scale(pw / side, ph / (2 * side));
        g.drawImage(s.img, 0, 0, side, side);
        g.drawImage(s.img, -side / 2, side, side, side);
        g.drawImage(s.img, side / 2, side, side, side);
        t.style.backgroundImage = 'url(' + c.toDataURL() + ')';
        t.style.backgroundSize = side * k + 'px ' + 2 * side * k + 'px';
        b.key = key;
      }
      const mod = (v, m) => v - Math.floor(v / m) * m;
      const dx = Math.round(mod(ox - ax, side) - side),
        dy = Math.round(mod(oy - ay, 2 * side) - 2 * side);
      const place = [ax, ay, aw, ah, side, k].join(',');
      if (b.place !== place) {
        b.place = place;
        const cs = b.clip.style;
        cs.left = ax * k + 'px';
        cs.top = ay * k + 'px';
        cs.width = aw * k + 'px';
        cs.height = ah * k + 'px';
        t.style.width = (aw + 2 * side) * k + 'px';
        t.style.height = (ah + 3 * side) * k + 'px';
      }
      t.style.transform = 'translate(' + dx * k + 'px,' + dy * k + 'px)';
      t.style.visibility = 'visible';
    }

    // Resizes the frame (and the overlay with it) when the size changed; a resize clears the pixels.
    function sizeTo(w, h) {
      const c = dd.canvas;
      if (c.width !== w) c.width = w;
      if (c.height !== h) c.height = h;
      layoutStrips(w, h);
      placeStrips();
      const o = dd.overlay;
      if (o && o.width !== w) o.width = w;
      if (o && o.height !== h) o.height = h;
    }
    function baseState(c) {
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.globalAlpha = 1;
      c.globalCompositeOperation = 'source-over';
      c.lineCap = 'round';
      c.lineJoin = 'round';
    }

    dd.paint = function (cmd, count, text) {
      const seen = seenBefore;
      seenBefore = seenNow;
      seenNow = seen;
      seenNow.clear();
      let ctx = frameCtx;
      const U = HEAPU32,
        F = HEAPF32;
      let p = cmd >> 2;
      const end = p + count;
      // Saves open on ctx: -1 none, 0 the frame's own, more the painter's.
      let depth = -1;
      let target = 0; // 0 the frame, 1 the overlay, 2 the backdrop layer
      function unwind() {
        for (; depth >= 0; depth--) ctx.restore();
      }
      function enter(c) {
        unwind();
        ctx = c;
        if (c === frameCtx) resetFrame();
        ctx.save();
        baseState(ctx);
        depth = 0;
      }
      // The rows of the frame a drawing call can touch, from its operands (p at its operands), so that a
      // repaint that spans several strips draws each call only into the strips it meets. Null (every
      // strip) under a transform that turns.
      function spanOf(op, q) {
        let y0, y1, pad;
        switch (op) {
          case CLEAR: // its and COMPOSITE's rectangles are in device pixels already
          case COMPOSITE:
            return [F[q + 1], F[q + 1] + F[q + 3]];
          case FILL_RRECT:
          case STROKE_RRECT:
          case SHADOW:
            y0 = F[q + 1];
            y1 = y0 + F[q + 3];
            pad = op === FILL_RRECT ? 1 : op === STROKE_RRECT ? F[q + 5] + 1 : 2 * F[q + 5] + 2;
            break;
          case CIRCLE:
          case RING:
            y0 = F[q + 1] - F[q + 2];
            y1 = F[q + 1] + F[q + 2];
            pad = 1;
            break;
          case POLYLINE:
          case POLYGON: {
            const n = U[q],
              at = q + (op === POLYLINE ? 3 : 2);
            y0 = Infinity;
            y1 = -Infinity;
            for (let i = 0; i < n; i++) {
              const v = F[at + 2 * i + 1];
              if (v < y0) y0 = v;
              if (v > y1) y1 = v;
            }
            pad = (op === POLYLINE ? F[q + 1] : 0) + 1;
            break;
          }
          case TEXT:
            y0 = F[q + 3];
            y1 = y0 + F[q + 5];
            pad = F[q + 6] + 2;
            break;
          case SVG:
            y0 = F[q + 2];
            y1 = y0 + F[q + 4];
            pad = 1;
            break;
          default:
            return null;
        }
        const m = frame.mirror.getTransform();
        if (m.b !== 0 || m.c !== 0 || !(y1 >= y0)) return null;
        const a = m.d * y0 + m.f,
          b = m.d * y1 + m.f,
          d = pad * Math.abs(m.d) + 1;
        return [Math.min(a, b) - d, Math.max(a, b) + d];
      }
      // Whether the circle at q stays clear of every circle from the one at `from` up to it.
      function apart(from, q) {
        const x = F[q],
          y = F[q + 1],
          r = F[q + 2];
        for (let i = from; i < q; i += 5) {
          const dx = F[i] - x,
            dy = F[i + 1] - y,
            s = F[i + 2] + r + 1;
          if (dx * dx + dy * dy < s * s) return false;
        }
        return true;
      }
      while (p < end) {
        frame.span = ctx === frameCtx && strips.list.length > 1 ? spanOf(U[p], p + 1) : null;
        switch (U[p++]) {
          case BEGIN: {
            // BEGIN w h clear
            const w = U[p],
              h = U[p + 1],
              c = U[p + 2];
            p += 3;
            sizeTo(w, h);
            enter(frameCtx);
            ctx.fillStyle = css(c | 255);
            ctx.fillRect(0, 0, w, h);
            break;
          }
          case SAVE:
            ctx.save();
            depth++;
            break;
          case RESTORE:
            if (depth > 0) {
              ctx.restore();
              depth--;
            }
            break;
          case TRANSLATE:
            ctx.translate(F[p], F[p + 1]);
            p += 2;
            break;
          case SCALE:
            ctx.scale(F[p], F[p + 1]);
            p += 2;
            break;
          case ROTATE:
            ctx.rotate(F[p]);
            p += 1;
            break;
          case ALPHA:
            ctx.globalAlpha *= Math.max(0, Math.min(1, F[p]));
            p += 1;
            break;
          case CLIP:
            // The first clip within the frame says which strips the drawing until its restore can meet.
            if (ctx === frameCtx && !frame.narrowed && depth > 0) {
              const m = ctx.getTransform(),
                x = F[p],
                y = F[p + 1],
                xs = [x, x + F[p + 2]],
                ys = [y, y + F[p + 3]];
              let y0 = Infinity,
                y1 = -Infinity;
              for (const u of xs)
                for (const v of ys) {
                  const dy = m.b * u + m.d * v + m.f;
                  y0 = Math.min(y0, dy);
                  y1 = Math.max(y1, dy);
                }
              narrowTo(stripsMeeting(y0, y1));
            }
            ctx.beginPath();
            ctx.rect(F[p], F[p + 1], F[p + 2], F[p + 3]);
            ctx.clip();
            p += 4;
            break;
          case FILL_RRECT: // x y w h r colour
            if (F[p + 2] > 0 && F[p + 3] > 0) {
              roundedRect(ctx, F[p], F[p + 1], F[p + 2], F[p + 3], F[p + 4]);
              ctx.fillStyle = css(U[p + 5]);
              ctx.fill();
            }
            p += 6;
            break;
          case STROKE_RRECT: // x y w h r width colour
            if (F[p + 2] > 0 && F[p + 3] > 0 && F[p + 5] > 0) {
              roundedRect(ctx, F[p], F[p + 1], F[p + 2], F[p + 3], F[p + 4]);
              ctx.lineWidth = F[p + 5];
              ctx.strokeStyle = css(U[p + 6]);
              ctx.stroke();
            }
            p += 7;
            break;
          case SHADOW: // x y w h r blur colour
            if (F[p + 2] > 0 && F[p + 3] > 0)
              shadow(ctx, F[p], F[p + 1], F[p + 2], F[p + 3], F[p + 4], F[p + 5], U[p + 6]);
            p += 7;
            break;
          case CIRCLE: {
            // CIRCLE cx cy r colour. Circles of one colour in a row that do not overlap (a dotted ring)
            // are filled as one path, which looks the same and costs the canvas one fill. A run stops at
            // 64 circles, so that telling which overlap costs little whatever the scene holds.
            const c = U[p + 3];
            let last = p;
            while (
              last + 9 <= end &&
              last - p < 5 * 63 &&
              U[last + 4] === CIRCLE &&
              U[last + 8] === c &&
              apart(p, last + 5)
            ) {
              last += 5;
              if (frame.span) {
                const s = spanOf(CIRCLE, last);
                frame.span = s && [Math.min(frame.span[0], s[0]), Math.max(frame.span[1], s[1])];
              }
            }
            ctx.beginPath();
            for (let q = p; q <= last; q += 5)
              if (F[q + 2] > 0) {
                ctx.moveTo(F[q] + F[q + 2], F[q + 1]);
                ctx.arc(F[q], F[q + 1], F[q + 2], 0, 2 * PI);
              }
            ctx.fillStyle = css(c);
            ctx.fill();
            p = last + 4;
            break;
          }
          case RING: // cx cy outer inner start sweep colour
            if (F[p + 2] > 0 && F[p + 5] !== 0) {
              ring(ctx, F[p], F[p + 1], F[p + 2], F[p + 3], F[p + 4], F[p + 5]);
              ctx.fillStyle = css(U[p + 6]);
              ctx.fill();
            }
            p += 7;
            break;
          case POLYLINE: {
            // POLYLINE n width colour xy...
            const n = U[p],
              w = F[p + 1],
              c = U[p + 2];
            p += 3;
            if (n === 1 && w > 0) {
              // a lone point is a dot the size of the pen
              ctx.beginPath();
              ctx.arc(F[p], F[p + 1], w / 2, 0, 2 * PI);
              ctx.fillStyle = css(c);
              ctx.fill();
            } else if (n > 1 && w > 0) {
              ctx.beginPath();
              ctx.moveTo(F[p], F[p + 1]);
              for (let i = 1; i < n; i++) ctx.lineTo(F[p + 2 * i], F[p + 2 * i + 1]);
              ctx.lineWidth = w;
              ctx.strokeStyle = css(c);
              ctx.stroke();
            }
            p += 2 * n;
            break;
          }
          case POLYGON: {
            // POLYGON n colour xy...
            const n = U[p],
              c = U[p + 1];
            p += 2;
            if (n > 2) {
              ctx.beginPath();
              ctx.moveTo(F[p], F[p + 1]);
              for (let i = 1; i < n; i++) ctx.lineTo(F[p + 2 * i], F[p + 2 * i + 1]);
              ctx.closePath();
              ctx.fillStyle = css(c);
              ctx.fill();
            }
            p += 2 * n;
            break;
          }
          case TEXT: {
            // TEXT offset length x y w h size colour align shrink scale
            const s = UTF8ToString(text + U[p], U[p + 1]);
            const x = F[p + 2],
              y = F[p + 3],
              w = F[p + 4],
              h = F[p + 5];
            const size = F[p + 6];
            const c = U[p + 7],
              align = U[p + 8],
              shrink = U[p + 9],
              scale = F[p + 10];
            p += 11;
            if (!s || size <= 0) break;
            const shift = baselineFromCentre();
            const ax = align === 0 ? x : align === 1 ? x + w / 2 : x + w;
            // A line popping in meets each size once; one that breathes or pulses a little about its rest
            // size meets the same half-pixel sizes again, whose glyphs the browser keeps: drawn plainly.
            const scaled = !isNaN(shift) && scale > 0 && (scale < 0.9 || scale > 1.15);
            if (scaled) {
              // The size at rest, fitted as at rest, so that the picture stays the same as the line scales.
              const rest = fitSize(s, size / scale, w / scale, shrink);
              scaledText(ctx, s, rest, scale, c, align, ax, y + h / 2 + shift * rest * scale);
            } else {
              const fit = fitSize(s, size, w, shrink);
              ctx.font = font(fit);
              ctx.textAlign = align === 0 ? 'left' : align === 1 ? 'center' : 'right';
              ctx.textBaseline = isNaN(shift) ? 'middle' : 'alphabetic';
              ctx.fillStyle = css(c);
              ctx.fillText(s, ax, y + h / 2 + (isNaN(shift) ? 0 : shift * fit));
            }
            break;
          }
          case SVG: {
            // SVG id x y w h tint
            const s = dd.sprites[U[p]];
            const x = F[p + 1],
              y = F[p + 2],
              w = F[p + 3],
              h = F[p + 4],
              tint = U[p + 5];
            // The tiles that follow it in the same row: the same sprite, size and tint, each starting
            // where the last ends.
            let n = 1;
            const white = tint >>> 8 === 0xffffff;
            if (s && white)
              while (
                p + 7 * n + 6 <= end &&
                U[p + 7 * n - 1] === SVG &&
                U[p + 7 * n] === U[p] &&
                U[p + 7 * n + 5] === tint &&
                F[p + 7 * n + 2] === y &&
                F[p + 7 * n + 3] === w &&
                F[p + 7 * n + 4] === h &&
                Math.abs(F[p + 7 * n + 1] - (x + n * w)) < 1e-3 * w
              )
                n++;
            // Once a sprite has been tiled, its tiles come from strips even one at a time, so that a
            // rectangle repainted over a single tile matches the whole frame.
            if (n > 1) s.tiled = true;
            if (!(s && s.tiled && white && tiles(ctx, s, x, y, w, h, n, tint)))
              for (let i = 0; i < n; i++) sprite(ctx, s, F[p + 7 * i + 1], y, w, h, tint);
            p += 7 * n - 1;
            break;
          }
          case BEGIN_RETAINED: // w h
            sizeTo(U[p], U[p + 1]);
            p += 2;
            enter(frameCtx);
            break;
          case END_RETAINED: {
            // END_RETAINED n (x y w h)...
            const n = U[p++];
            let area = 0;
            for (let i = 0; i < n; i++) area += F[p + 4 * i + 2] * F[p + 4 * i + 3];
            p += 4 * n;
            dd.stats.paints++;
            dd.stats.rects += n;
            dd.stats.area += area;
            dd.stats.lastArea = area;
            break;
          }
          case TARGET: // 0 frame / 1 overlay / 2 backdrop layer
            target = U[p++];
            // The backdrop layer is no canvas: what the backdrop's replay sets (its clip, its transform)
            // goes nowhere, so that it touches no strip.
            enter(target === 1 ? overlay() : target === 2 ? nowhere : frameCtx);
            break;
          case CLEAR: {
            // CLEAR x y w h colour
            const x = F[p],
              y = F[p + 1],
              w = F[p + 2],
              h = F[p + 3],
              c = U[p + 4];
            p += 5;
            if (target === 2) {
              backdropClear(c);
              break;
            }
            if (w <= 0 || h <= 0) break;
            ctx.save();
            baseState(ctx);
            if ((c & 255) < 255) ctx.clearRect(x, y, w, h);
            if (c & 255) {
              ctx.fillStyle = css(c);
              ctx.fillRect(x, y, w, h);
            }
            ctx.restore();
            break;
          }
          case COMPOSITE: {
            // COMPOSITE x y w h
            const x = F[p],
              y = F[p + 1],
              w = F[p + 2],
              h = F[p + 3];
            p += 4;
            if (!dd.overlay || w <= 0 || h <= 0) break;
            const f = frameCtx;
            f.save();
            baseState(f);
            f.drawImage(dd.overlay, x, y, w, h, x, y, w, h);
            f.restore();
            break;
          }
          case SET_TRANSFORM: // a b c d e f
            ctx.setTransform(F[p], F[p + 1], F[p + 2], F[p + 3], F[p + 4], F[p + 5]);
            p += 6;
            break;
          case PATTERN: // id x y w h originX originY side (the backdrop layer only)
            if (target === 2)
              backdropTiles(
                dd.sprites[U[p]],
                F[p + 1],
                F[p + 2],
                F[p + 3],
                F[p + 4],
                F[p + 5],
                F[p + 6],
                F[p + 7],
              );
            p += 8;
            break;
          default:
            console.error('painter: unknown command ' + U[p - 1]);
            p = end;
        }
      }
      unwind();
      if (!dd.firstFrameMs) {
        dd.firstFrameMs = performance.now();
        performance.mark('dd-first-frame');
      }
    };
  },

  dd_paint_flush: function (cmd, count, text) {
    Module.dd.paint(cmd, count, text);
  },

  dd_paint_add_svg: function (key, svg, length) {
    const dd = Module.dd;
    let text = UTF8ToString(svg, length);
    const name = UTF8ToString(key);
    // An SVG without a size of its own would be drawn at 300 x 150: give it its viewBox size.
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    const root = doc.documentElement;
    if (root && root.localName === 'svg' && !root.hasAttribute('width') && root.hasAttribute('viewBox')) {
      const vb = root.getAttribute('viewBox').split(',').join(' ').split(' ').filter(Boolean);
      if (vb.length === 4) {
        root.setAttribute('width', vb[2]);
        root.setAttribute('height', vb[3]);
        text = new XMLSerializer().serializeToString(doc);
      }
    }
    const s = {img: new Image(), ready: false, bitmaps: new Map(), strips: new Map(), tiled: false};
    // Frames drawn before the picture loaded left it out: draw them again.
    s.img.onload = function () {
      s.ready = true;
      dd.markStale();
    };
    s.img.onerror = function () {
      console.warn('sprite ' + name + ': the browser could not load this SVG');
    };
    s.img.src = URL.createObjectURL(new Blob([text], {type: 'image/svg+xml'}));
    dd.sprites.push(s);
    return dd.sprites.length - 1;
  },

  dd_paint_measure: function (text, length, size) {
    const m = Module.dd.measure;
    m.font = 'bold ' + size + 'px sans-serif';
    return m.measureText(UTF8ToString(text, length)).width;
  },
});
