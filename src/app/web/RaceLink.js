// The browser's side of races sent as links: the page address's #race=CODE, and sending a race through
// the share sheet on phones or the clipboard elsewhere. Called from RaceLink.cpp (linked with
// --js-library).
mergeInto(LibraryManager.library, {
  // What the address's #race=CODE or #daily=YYYY-MM-DD asks for, as "race=CODE" or "daily=DATE"
  // (malloc'd), or 0. The hash is cleared once read, so that a reload opens the game's own progression;
  // a new #race= or #daily= pasted into the address opens that race.
  dd_race_hash: function () {
    if (!Module.ddRaceHashWatch) {
      Module.ddRaceHashWatch = true;
      window.addEventListener('hashchange', () => {
        if (/^#(race|daily)=/.test(location.hash)) location.reload();
      });
    }
    const m = /^#((race|daily)=.*)$/.exec(location.hash);
    if (!m) return 0;
    history.replaceState(null, '', location.pathname + location.search);
    // A damaged escape is no reason not to start: the text goes to the code's reader as it is, which
    // refuses it with its reason.
    let v = m[1];
    try {
      v = decodeURIComponent(v);
    } catch {
      // Kept undecoded: the reader says what is wrong with it.
    }
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  // Sends a race: the link (the page address with #race=CODE), or `text` as it is when given, with the
  // link of the daily race of `daily` when that is given. Phones get the share sheet, which speaks for
  // itself: a cancel (AbortError) says nothing, any other failure copies to the clipboard instead. Other
  // devices get the clipboard. Returns 1 for the share sheet, 2 for the clipboard.
  dd_race_share: function (code, text, daily) {
    const line = UTF8ToString(text);
    const day = UTF8ToString(daily);
    // The page's own address without its query: ?seed= or ?trace=1 are the sender's, not the race's.
    const page = location.origin + location.pathname;
    const link = line ? (day ? page + '#daily=' + day : '') : page + '#race=' + UTF8ToString(code);
    const dd = (Module.dd = Module.dd || {});
    dd.lastShared = line ? (link ? line + '\n' + link : line) : link;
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
    const copy = () => {
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(dd.lastShared).catch(fallback);
      else fallback();
    };
    const phone = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (phone && navigator.share) {
      const data = line
        ? link
          ? {text: line, url: link}
          : {text: line}
        : {title: 'Doodle Derby', url: link};
      navigator.share(data).catch((e) => {
        if (!e || e.name !== 'AbortError') copy();
      });
      return 1;
    }
    copy();
    return 2;
  },
});
