// The browser's side of races sent as links: the page address's #race=CODE, and sending a race through
// the share sheet on phones or the clipboard elsewhere. Called from RaceLink.cpp (linked with
// --js-library).
mergeInto(LibraryManager.library, {
  // The code of the address's #race=CODE (malloc'd), or 0. The hash is cleared once read, so that a
  // reload opens the game's own progression; a new #race= pasted into the address opens that race.
  dd_race_hash: function () {
    if (!Module.ddRaceHashWatch) {
      Module.ddRaceHashWatch = true;
      window.addEventListener('hashchange', () => {
        if (location.hash.startsWith('#race=')) location.reload();
      });
    }
    const m = /^#race=(.*)$/.exec(location.hash);
    if (!m) return 0;
    history.replaceState(null, '', location.pathname + location.search);
    // A damaged escape is no reason not to start: the text goes to the code's reader as it is, which
    // refuses it with its reason.
    let v = m[1];
    try {
      v = decodeURIComponent(v);
    } catch {
      // Left as it came: the code's reader names what is wrong with it.
    }
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  // Sends a race: the link (the page address with #race=CODE), or `text` as it is when given. Phones get
  // the share sheet; other devices the clipboard. Returns 1 for the share sheet, 2 for the clipboard.
  dd_race_share: function (code, text) {
    const line = UTF8ToString(text);
    const link = location.origin + location.pathname + location.search + '#race=' + UTF8ToString(code);
    const dd = (Module.dd = Module.dd || {});
    const phone = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (phone && navigator.share) {
      navigator.share(line ? {text: line} : {title: 'Doodle Derby', url: link}).catch(() => {});
      return 1;
    }
    dd.lastShared = line || link;
    const fallback = () => {
      const area = document.createElement('textarea');
      area.value = dd.lastShared;
      document.body.appendChild(area);
      area.select();
      try {
        document.execCommand('copy');
      } catch {
        // Nothing more to try: the text stays in Module.dd.lastShared.
      }
      area.remove();
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(dd.lastShared).catch(fallback);
    else fallback();
    return 2;
  },
});
