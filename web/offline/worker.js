// The site's service worker: keeps every file of one build for use offline
// and answers from that copy. BUILD (the build's hash) and FILES (each file's
// SHA-256, its first 16 bytes in base64) stand above this, written with the site.
//
// A new build is installed beside the old one, whole or not at all; pages of
// the old build go on with the old files. A page loaded again while the new
// build waits and no other page uses the old one switches to the new build.
const CACHE = `zqcalc-${BUILD}`;

self.addEventListener('install', (event) => event.waitUntil(keepBuild()));

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith('zqcalc-') && name !== CACHE) await caches.delete(name);
  }
  await self.clients.claim();
})()));

self.addEventListener('message', (event) => {
  if (event.data === 'take-new-build') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = request.mode === 'navigate' ? 'index.html' : decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (!(name in FILES)) return;
  event.respondWith(answer(request, name));
});

// Every file of this build, each checked against its hash: a server caught
// between two builds fails the install, which is tried again at the next visit.
async function keepBuild() {
  try {
    const files = await Promise.all(Object.entries(FILES).map(async ([name, hash]) => {
      const response = await fetch(name, {cache: 'no-cache'});
      if (!response.ok) throw new Error(`${name}: status ${response.status}`);
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()), 0, 16);
      if (btoa(String.fromCharCode(...digest)) !== hash) throw new Error(`${name} is not of build ${BUILD}`);
      return [name, response];
    }));
    const cache = await caches.open(CACHE);
    for (const [name, response] of files) await cache.put(name, response);
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

// The page in between while the new build takes over: loaded again once
// no build waits (this one answering nothing meanwhile, so that nothing
// holds the new one back).
const SWITCHING = `<!doctype html><html lang="en"><meta charset="utf-8"><title>zqcalc</title>
<p>Starting the new version…</p>
<script>
const again = () => location.reload();
navigator.serviceWorker.addEventListener('controllerchange', again);
setInterval(async () => { if (!(await navigator.serviceWorker.getRegistration())?.waiting) again(); }, 50);
</script>`;

async function answer(request, name) {
  if (request.mode === 'navigate' && self.registration.waiting) {
    const pages = await self.clients.matchAll({type: 'window'});
    if (pages.length <= 1) {
      self.registration.waiting.postMessage('take-new-build');
      return new Response(SWITCHING, {headers: {'Content-Type': 'text/html; charset=utf-8'}});
    }
  }
  const kept = await caches.match(name, {cacheName: CACHE});
  return kept || fetch(request);
}
