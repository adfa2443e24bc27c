// Keeps the page's files so that the game starts offline after the first visit. BUILD names every
// file of this build with its SHA-256 and the cache after their hash together: a new build is a
// new worker with a new cache, filled whole and checked before it takes over, and the old cache
// goes when it does, so a page never mixes files of two builds.
const BUILD = @PAGE_BUILD@;
const CACHE = "pellomar-" + BUILD.hash;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");
}

// A file that is not what this build made (a server half way through an update) fails the install;
// the old build keeps serving and the next visit tries again.
async function fetchChecked(cache, name, sha256) {
  const response = await fetch(new Request(name, { cache: "reload" }));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const digest = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
  if (digest !== sha256) throw new Error(`${name}: not the file of build ${BUILD.hash}`);
  await cache.put(name, response);
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => Promise.all(Object.entries(BUILD.files).map(([name, sha256]) => fetchChecked(cache, name, sha256))))
      // Half a build is no use to anyone: its cache goes with the failed install.
      .catch((error) => caches.delete(CACHE).then(() => Promise.reject(error))),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith("pellomar-") && n !== CACHE).map((n) => caches.delete(n))),
      )
      .then(() => self.clients.claim()),
  );
});

// The page asks a waiting build to take over before its game starts.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = null;
  if (request.mode === "navigate") {
    name = "index.html";
  } else {
    const path = url.pathname.slice(scope.pathname.length);
    if (Object.hasOwn(BUILD.files, path)) name = path;
  }
  // Anything else, the network time's request among them, goes to the network as it would.
  if (!name) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(name))
      .then((cached) => cached || fetch(request)),
  );
});
