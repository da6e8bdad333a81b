// Keeps the game playable offline: the first visit stores every file of the build, later visits are
// served from that copy first. The cache name carries a hash of the build, so a new build replaces it.
const CACHE = 'doodle-derby-@DD_CACHE_VERSION@';
const FILES = [@DD_CACHE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('doodle-derby-') && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// Cache first; what is not cached yet comes from the network and is kept for next time. The query
// (?trace=1, ?demo=1) does not make a different page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(request, {ignoreSearch: true}).then((hit) => hit ||
      fetch(request).then((response) => {
        if (response.ok) cache.put(request, response.clone());
        return response;
      }))));
});
