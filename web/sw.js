// The service worker: keeps every file of one build (the page and its
// content-named files, listed below by the build) so that the next visit
// downloads nothing and the game plays with no network. It answers from
// its own build's cache first and fetches what is missing. A newer build's
// worker waits until the page it offers the update on says to take over,
// then drops the older builds' files: a page never mixes two builds.
'use strict';
var BUILD = '@build-id@';
var FILES = @files@;
var CACHE = 'velmora-' + BUILD;

self.addEventListener('install', function (event) {
  // The page has just fetched these: the browser's cache answers.
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'force-cache' }); }))
      .then(function () { return cache.add(new Request('index.html', { cache: 'no-cache' })); });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('velmora-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== location.origin) return;
  // The page itself, whatever its query: this build's copy.
  var page = req.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? 'index.html' : req).then(function (hit) {
      if (hit && !req.headers.has('range')) return hit;
      if (hit) return ranged(hit, req.headers.get('range'));
      return fetch(req);
    });
  }));
});

// A byte range of a kept file (a resumed download).
function ranged(response, range) {
  var m = /^bytes=(\d+)-(\d*)$/.exec(range);
  return response.arrayBuffer().then(function (buf) {
    var start = m ? Number(m[1]) : 0, end = m && m[2] ? Number(m[2]) + 1 : buf.byteLength;
    if (!m || start >= buf.byteLength) return new Response(null, { status: 416 });
    return new Response(buf.slice(start, end), { status: 206, headers: {
      'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
      'Content-Range': 'bytes ' + start + '-' + (Math.min(end, buf.byteLength) - 1) + '/' + buf.byteLength } });
  });
}
