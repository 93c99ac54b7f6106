// The site's service worker: keeps every file of one build for use offline
// and answers from that copy. BUILD (the build's hash) and FILES (each file's
// SHA-256, its first 16 bytes in base64) stand above this, written with the site.
//
// A new build is installed beside the old one, whole or not at all; pages of
// the old build go on with the old files until the last of them is closed. A
// page loaded while the new build waits, with no other page of the old build
// in sight, is first answered with a page in between, which asks again once
// the page it replaces (a reload's) is gone: with no page of the old build
// left it switches to the new build, else it loads the old one. So a new tab
// opened beside a running page is counted, which no list of the pages taken
// at its navigation shows.
const CACHE = `zqcalc-${BUILD}`;

self.addEventListener('install', (event) => event.waitUntil(keepBuild()));

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith('zqcalc-') && name !== CACHE) await caches.delete(name);
  }
  await self.clients.claim();
})()));

// The loads to answer from the old build while the new one waits, each
// asked for by a page in between that found others of the old build ("hold"),
// and given up after a while.
let holds = 0, holdUntil = 0;

self.addEventListener('message', (event) => {
  if (event.data === 'take-new-build') self.skipWaiting();
  if (event.data === 'switch?' && event.source) event.waitUntil((async () => {
    const others = (await self.clients.matchAll({type: 'window'})).filter((c) => c.id !== event.source.id);
    if (others.length === 0 && self.registration.waiting) {
      event.source.postMessage('switch');
    } else {
      event.source.postMessage('stay');
    }
  })());
  if (event.data === 'hold' && event.source) {
    holds++;
    holdUntil = Date.now() + 10000;
    event.source.postMessage('held');
  }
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

// The page in between while the new build may take over: it asks the worker
// of the old build, which switches when no other page of it is left; then
// it is loaded again, into whichever build is to answer.
// It looks as the page does (dark, its font, its heading), says what goes on
// to screen readers, and speaks the page's language (the kept choice, else
// the browser's first language the page has: no catalog reaches it here).
const SWITCHING = `<!doctype html><html lang="en"><meta charset="utf-8"><title>zqcalc</title>
<meta name="viewport" content="width=device-width, initial-scale=1, minimum-scale=1">
<meta name="color-scheme" content="dark">
<style>
:root { color-scheme: dark; }
html, body { margin: 0; background: #000; color: #ccc; font: 14px/1.4 sans-serif; }
h1 { font-size: 16px; margin: 0; padding: 2px 8px; color: #eee; }
p { margin: 8px; padding: 0.5em 1em; width: fit-content; border: 1px solid #888; color: #fff; }
</style>
<h1>zqcalc</h1>
<p role="status" id="starting">Starting the new version…</p>
<script>
let kept = null;
try { kept = localStorage.getItem('zqcalc-language'); } catch {}
const first = (navigator.languages || [navigator.language || '']).map((l) => String(l).toLowerCase().split('-')[0])
  .find((l) => l === 'ja' || l === 'en');
if (kept === 'ja' || (kept !== 'en' && first === 'ja')) {
  document.documentElement.lang = 'ja';
  document.getElementById('starting').textContent = '新しいバージョンを起動しています…';
}
// Loaded again once the worker to answer is active, not while it still
// activates (the load would wait for it), and again only after a while: a
// load asked for again starts afresh, and one asked for faster than it
// loads would never end. After 5 s here it is loaded again whatever the
// worker's state: the worker decides what it gets.
let last = -Infinity;
const again = (anyway = false) => {
  if (!anyway && navigator.serviceWorker.controller?.state === 'activating') return;
  if (performance.now() - last < 2000) return;
  last = performance.now();
  location.reload();
};
navigator.serviceWorker.addEventListener('controllerchange', () => {
  again();
  navigator.serviceWorker.controller?.addEventListener('statechange', () => again());
});
setInterval(() => again(true), 5000);
// Asked a few times: the page a reload replaces may still be going.
let asked = 0;
const ask = (what) => navigator.serviceWorker.controller?.postMessage(what);
navigator.serviceWorker.addEventListener('message', async (e) => {
  if (e.data === 'stay') setTimeout(() => ask(++asked < 20 ? 'switch?' : 'hold'), 100);
  if (e.data === 'held') again(true);
  if (e.data === 'switch') (await navigator.serviceWorker.getRegistration())?.waiting?.postMessage('take-new-build');
});
ask('switch?');
setInterval(async () => { if (!(await navigator.serviceWorker.getRegistration())?.waiting) again(); }, 50);
</script>`;

async function answer(request, name) {
  if (request.mode === 'navigate' && holds > 0 && Date.now() < holdUntil) {
    holds--;
  } else if (request.mode === 'navigate' && self.registration.waiting) {
    holds = 0;
    const pages = await self.clients.matchAll({type: 'window'});
    // Two or more: one is not the page being loaded again.
    if (pages.length <= 1) return new Response(SWITCHING, {headers: {'Content-Type': 'text/html; charset=utf-8'}});
  }
  const kept = await caches.match(name, {cacheName: CACHE});
  return kept || fetch(request);
}
