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
    dd.canvas = canvas;
    dd.ctx = canvas.getContext('2d', {alpha: false});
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

  // Saves of one key run one tab at a time inside the lock named after the key. A callback that returns
  // nothing releases the lock as soon as the save (read, merge, write, all synchronous) is done.
  dd_storage_lock: function (key, slot) {
    const locks = navigator.locks;
    if (!locks || typeof locks.request !== 'function') return 0;
    const dd = (Module.dd = Module.dd || {});
    if (!dd.flushOnHide) {
      dd.flushOnHide = true;
      // A closing tab loses what waits for a lock: it is written at once, as without a lock manager.
      window.addEventListener('pagehide', () => _dd_storage_flush());
    }
    let granted = false;
    try {
      locks
        .request(UTF8ToString(key), () => {
          granted = true;
          return new Promise((done) =>
            setTimeout(() => {
              _dd_storage_locked(slot, 1);
              done();
            }, 0),
          );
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
