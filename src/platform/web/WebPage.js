// The page's JavaScript side: the canvas, query flags, the console, localStorage and its locks, called from
// WebPage.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  dd_page_init: function () {
    const dd = (Module.dd = Module.dd || {});
    let canvas = document.getElementById('game');
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.id = 'game';
      document.body.appendChild(canvas);
    }
    // The page's canvas takes the input and sets the frame's place; the painter draws in strips over it.
    dd.canvas = canvas;
    dd.viewport = {w: 0, h: 0, dpr: 0};
    dd.bw = 1;
    dd.bh = 1;
    // The canvas covers the viewport, whatever its shape, at the screen's pixel density. Only the wanted
    // backing size is worked out here: the painter resizes the backing store when it next draws, so that
    // a frame with nothing to draw leaves the canvas alone.
    dd.fit = function () {
      const vw = window.innerWidth,
        vh = window.innerHeight;
      const dpr = Math.min(window.devicePixelRatio || 1, 3);
      const v = dd.viewport;
      if (vw === v.w && vh === v.h && dpr === v.dpr) return;
      v.w = vw;
      v.h = vh;
      v.dpr = dpr;
      const s = canvas.style;
      s.left = '0px';
      s.top = '0px';
      s.width = vw + 'px';
      s.height = vh + 'px';
      dd.bw = Math.max(1, Math.round(vw * dpr));
      dd.bh = Math.max(1, Math.round(vh * dpr));
    };
    dd.fit();
    // The game pauses while it is not seen: the page hidden, or a touch screen held sideways under the
    // turn-your-phone cover (the same query as the cover's). A change wakes a page resting meanwhile.
    dd.sideways = window.matchMedia
      ? window.matchMedia('(orientation: landscape) and (pointer: coarse)')
      : null;
    const seenChanged = function () {
      if (dd.wake) dd.wake();
    };
    document.addEventListener('visibilitychange', seenChanged);
    if (dd.sideways && dd.sideways.addEventListener) dd.sideways.addEventListener('change', seenChanged);
  },

  dd_page_unseen: function () {
    const dd = Module.dd;
    return (document.visibilityState === 'hidden' ? 1 : 0) | (dd.sideways && dd.sideways.matches ? 2 : 0);
  },

  dd_page_canvas_size: function (out) {
    const dd = Module.dd;
    dd.fit();
    HEAP32[out >> 2] = dd.bw;
    HEAP32[(out >> 2) + 1] = dd.bh;
  },

  dd_page_query_flag: function (name) {
    const v = new URLSearchParams(location.search).get(UTF8ToString(name));
    return v !== null && (v === '' || v === '1' || v === 'true') ? 1 : 0;
  },

  dd_page_console: function (line) {
    console.log(UTF8ToString(line));
  },

  dd_storage_get: function (key) {
    let v = null;
    try {
      v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      console.warn('localStorage is not available: ' + e);
    }
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  dd_storage_set: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch {
      return 0;
    }
  },

  dd_storage_remove: function (key) {
    try {
      window.localStorage.removeItem(UTF8ToString(key));
    } catch {
      // Storage unavailable: there is nothing to remove.
    }
  },

  dd_storage_generation: function (key) {
    const dd = (Module.dd = Module.dd || {});
    if (!dd.storageChanges) {
      dd.storageChanges = {};
      dd.storageClears = 0;
      window.addEventListener('storage', (e) => {
        if (e.key === null) dd.storageClears++;
        else dd.storageChanges[e.key] = (dd.storageChanges[e.key] || 0) + 1;
      });
    }
    return dd.storageClears + (dd.storageChanges[UTF8ToString(key)] || 0);
  },

  // Saves of one key run one tab at a time inside the lock named after the key, and read, merge and
  // write synchronously. A tab's localStorage may not show another tab's write yet when the lock passes
  // to it, so each save leaves a mark in the lock manager, which every tab sees at once: a shared lock
  // "<key>#<n>#<digest of what it wrote>", n one above the highest mark. The next save waits (up to a
  // second) until the entry matches the highest mark before it reads.
  dd_storage_lock: function (key, slot) {
    const locks = navigator.locks;
    if (!locks || typeof locks.request !== 'function' || typeof locks.query !== 'function') return 0;
    const dd = (Module.dd = Module.dd || {});
    if (!dd.storageMarks) {
      dd.storageMarks = {};
      // A closing tab loses what waits for a lock: it is written at once, as without a lock manager.
      window.addEventListener('pagehide', () => _dd_storage_flush());
    }
    const name = UTF8ToString(key);
    const digest = function () {
      let v = null;
      try {
        v = window.localStorage.getItem(name);
      } catch {
        return 'none';
      }
      if (v === null) return 'none';
      let h = 0x811c9dc5;
      for (let i = 0; i < v.length; i++) h = Math.imul(h ^ v.charCodeAt(i), 0x01000193);
      return (h >>> 0).toString(16) + '-' + v.length;
    };
    const latest = async function () {
      const prefix = name + '#';
      let best = {n: 0, digest: null};
      for (const lock of (await locks.query()).held || []) {
        if (!lock.name || !lock.name.startsWith(prefix)) continue;
        const [n, d] = lock.name.slice(prefix.length).split('#');
        if (Number(n) > best.n) best = {n: Number(n), digest: d};
      }
      return best;
    };
    const save = async function () {
      const mark = await latest();
      for (let waited = 0; mark.digest && digest() !== mark.digest && waited < 1000; waited += 5) {
        await new Promise((done) => setTimeout(done, 5));
      }
      _dd_storage_locked(slot, 1);
      // The mark is held before the key's lock goes: the next holder sees it.
      const label = name + '#' + (mark.n + 1) + '#' + digest();
      const previous = dd.storageMarks[name];
      await new Promise((held) => {
        locks.request(label, {mode: 'shared'}, () => {
          held();
          return new Promise((release) => (dd.storageMarks[name] = release));
        });
      });
      if (previous) previous();
    };
    let granted = false;
    try {
      locks
        .request(name, () => {
          granted = true;
          return save();
        })
        .catch((e) => {
          if (granted) return;
          console.warn('The lock manager refused a save: ' + e);
          _dd_storage_locked(slot, 0);
        });
    } catch (e) {
      console.warn('The lock manager is not available: ' + e);
      return 0;
    }
    return 1;
  },
});
