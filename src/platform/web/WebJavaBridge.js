// Vibration through navigator.vibrate, called from WebJavaBridge.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  dd_vibrate: function (ms, count) {
    if (typeof navigator.vibrate !== 'function') return;
    const list = [];
    for (let i = 0; i < count; i++) list.push(HEAP32[(ms >> 2) + i]);
    try {
      navigator.vibrate(list.length === 1 ? list[0] : list);
    } catch {
      // No vibrator, or the page may not use it: nothing happens.
    }
  },
});
