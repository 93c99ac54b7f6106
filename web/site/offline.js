// Keeps the site for use offline through its service worker (sw.js), once
// the page has loaded, so that it takes nothing from the first picture.
// The root element's data-offline says how far it is: "kept" once this
// build is kept, "new-build" when a newer one waits for the next load.
const root = document.documentElement;

async function keep() {
  const registration = await navigator.serviceWorker.register('sw.js');
  const watch = (worker) => {
    if (!worker) return;
    const note = () => {
      if (worker.state === 'activated') root.dataset.offline = 'kept';
      if (worker.state === 'installed' && navigator.serviceWorker.controller) root.dataset.offline = 'new-build';
    };
    worker.addEventListener('statechange', note);
    note();
  };
  watch(registration.active);
  watch(registration.waiting);
  watch(registration.installing);
  registration.addEventListener('updatefound', () => watch(registration.installing));
}

if ('serviceWorker' in navigator && window.isSecureContext) {
  const start = () => keep().catch((e) => { root.dataset.offline = 'failed'; console.warn('offline copy:', e); });
  if (document.readyState === 'complete') start();
  else window.addEventListener('load', start, {once: true});
}
