// The browser's side of seeding: crypto entropy and the page's ?seed=, called from app/Seed.cpp (linked
// with --js-library).
mergeInto(LibraryManager.library, {
  dd_crypto_word: function () {
    return crypto.getRandomValues(new Uint32Array(1))[0];
  },

  dd_page_seed: function () {
    const v = new URLSearchParams(window.location.search).get('seed');
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },
});
