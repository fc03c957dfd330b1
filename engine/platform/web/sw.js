// The page's service worker: keeps every file of one version of the game so that a
// second visit starts with no network at all, and a new version replaces the old one
// whole. The packaging step (tools/package.py) fills in the version and the files.
//
// Requests for the page's own files are answered from the cache first (the page's
// address with any query, ?script=... included, is the page); everything else goes to
// the network untouched. A version is only taken once all of its files are in.
"use strict";
var VERSION = "__QV_VERSION__";
var FILES = __QV_FILES__;
var CACHE = "quorvane-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // "no-cache": revalidated with the server, so a stale HTTP cache never mixes versions.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: "no-cache" }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf("quorvane-") === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var scope = new URL(self.registration.scope);
  var path = url.pathname.indexOf(scope.pathname) === 0 ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null) return;
  var key = (path === "" || path === "index.html") ? "./" : path;
  if (FILES.indexOf(key) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key).then(function (hit) { return hit || fetch(request); });
  }));
});
