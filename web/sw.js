// The page's service worker: it keeps the page's files, so that the page, once opened over
// http(s), opens again without a network. Each request goes to the network first, and what
// comes back refreshes the kept copy; without a network the kept copy answers, whatever
// the address's query (a board's link).
"use strict";

const kept = "solve-page";
const files = [
  "./",
  "index.html",
  "page.css",
  "game.js",
  "page.js",
  "solve_wasm.js",
  "manifest.webmanifest",
  "icon.svg",
  "icon-192.png",
  "icon-512.png",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(kept)
      .then((cache) => cache.addAll(files))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(kept).then((cache) => cache.put(request, copy)));
        }
        return response;
      })
      .catch(() =>
        caches
          .match(request, { ignoreSearch: true })
          .then((found) => found ?? (request.mode === "navigate" ? caches.match("index.html") : undefined))
          .then((found) => found ?? Response.error()),
      ),
  );
});
