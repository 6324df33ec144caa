// The page's service worker: it keeps a copy of the page's files so that the
// page plays with no network after its first visit. The network comes first,
// so that a new build is played as soon as it is served, and each answer it
// gives refreshes the kept copy; the kept copy answers when the network
// cannot. At its install it keeps only what the page plays with: the page
// itself and the files of FILES. A new build brings a new worker (its
// version and its list of files are written in by scripts/build-web), which
// keeps the new build's files and drops the copies kept before.
'use strict';
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'kalonde-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(['./', ...FILES])).then(() => self.skipWaiting()));
});

// The page that installed the worker is not taken over: the next visit is
// answered by the worker.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kalonde-') && name !== CACHE)
      .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
    }
    return response;
  }, () => caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true})
      .then((kept) => kept || (request.mode === 'navigate' ? cache.match('./') : undefined)))
    .then((kept) => kept || Response.error())));
});
