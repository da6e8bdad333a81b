// The browser tests' probe: Module.dd.elementCenter(name), Module.dd.repaintWhole() and integer preferences,
// called from TestProbe.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  dd_probe_install: function () {
    const dd = Module.dd,
      canvas = dd.canvas;
    dd.elementCenter = function (name) {
      const n = lengthBytesUTF8(name) + 1,
        p = _malloc(n + 8);
      stringToUTF8(name, p + 8, n);
      const found = _dd_probe_element_center(p + 8, p);
      const x = HEAPF32[p >> 2],
        y = HEAPF32[(p >> 2) + 1];
      _free(p);
      if (!found) return null;
      const r = canvas.getBoundingClientRect();
      return {
        x: r.left + (x * r.width) / dd.bw,
        y: r.bottom - (y * r.height) / dd.bh,
      };
    };
    dd.repaintWhole = function () {
      _dd_probe_repaint_whole();
    };
    dd.repaintFlat = function () {
      _dd_probe_repaint_flat();
    };
    const withKey = function (key, call) {
      const n = lengthBytesUTF8(key) + 1,
        p = _malloc(n);
      stringToUTF8(key, p, n);
      const result = call(p);
      _free(p);
      return result;
    };
    dd.setPref = (key, value) => withKey(key, (p) => _dd_probe_set_pref(p, value)) === 1;
    dd.addPref = (key, delta) => withKey(key, (p) => _dd_probe_add_pref(p, delta));
    dd.getPref = (key, value) => withKey(key, (p) => _dd_probe_get_pref(p, value));
  },
});
