// SPDX-License-Identifier: GPL-3.0-or-later
// The offline copy of one build: the page, its code and its icons are kept at
// install; a profile's media when the page first loads them. Everything is
// answered from the cache first, so a second visit starts with the network
// off. A new build (another version below, written by web/build.sh) installs
// its own cache and removes the older ones.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'quindle-' + VERSION;
var SHELL = ['./', 'index.html', 'page.js', 'build-info.js', 'quindle.js', 'quindle.wasm',
             'manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(SHELL); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('quindle-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== location.origin) return;
  // The page's address may carry a query (?profile=...): one copy serves all.
  var key = req.mode === 'navigate' ? new URL('index.html', location.href).href : req.url;
  e.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(key, { ignoreSearch: req.mode === 'navigate' }).then(function (hit) {
      return hit || fetch(req).then(function (r) {
        if (r.ok) c.put(key, r.clone());
        return r;
      });
    });
  }));
});
