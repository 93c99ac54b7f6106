// The web edition's figures, beside the native program's, in one run:
//   node web/bench.mjs [RUNS]     (after web/build; RUNS defaults to 10)
// - the site's size as the server sends it to a browser that takes brotli
//   (and to one that takes gzip only);
// - the first picture of the calculator after navigation: a first visit
//   (nothing cached), as it is and under a slow phone profile (562 ms round
//   trip, 1.5 Mbit/s, the CPU 4x slower, by Chromium's own throttling), and
//   from the service worker's copy under the same profile: a later visit in
//   a new tab, and the same page loaded again; on the slow phone also when
//   the calculator is first seen (the site's picture of its first frame);
// - a key, from its key event to the changed canvas (median of many keys);
// - the crossings between the page and the program per key;
// - the program's cost per key in WebAssembly and natively: a headless run
//   of the same long script in each, less a run without keys.
import {execFileSync} from 'node:child_process';
import {request} from 'node:http';
import {readdirSync} from 'node:fs';
import {idleCost, native, openBrowser, site} from './tests/browser.mjs';

const runs = Number(process.argv[2] || 10);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const best = (xs) => Math.min(...xs);
const fmt = (ms) => (ms < 1 ? `${(ms * 1000).toFixed(1)} µs` : `${ms.toFixed(1)} ms`);
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;

// The slow phone: Chromium's network and CPU throttling on one page.
const SLOW = {latency: 562.5, downloadThroughput: 1.5e6 / 8, uploadThroughput: 0.75e6 / 8, cpu: 4};
async function throttle(raw) {
  const cdp = await raw.context().newCDPSession(raw);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    {offline: false, latency: SLOW.latency, downloadThroughput: SLOW.downloadThroughput, uploadThroughput: SLOW.uploadThroughput});
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: SLOW.cpu});
  return cdp;
}

// The first picture's time from the start of navigation, in page time: the
// program's first frame.
async function firstPicture(page, url) {
  return (await firstTimes(page, url)).drawn;
}

// The calculator first seen (the site's picture of its first frame, or the
// program's frame if that came first) and the program's first frame.
async function firstTimes(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.zqcalc);
  return page.evaluate(async () => ({seen: await window.zqcalcFirstSeen, drawn: await window.zqcalc.firstDraw}));
}

const browser = await openBrowser();
try {
  // Size: each file of the site as the server sends it to a browser.
  const sentAs = async (encodings) => {
    const sent = [];
    for (const f of readdirSync(site).sort()) {
      const length = await new Promise((ok, fail) => {
        request(`${browser.base}${f}`, {headers: {'Accept-Encoding': encodings}}, (res) => {
          let n = 0;
          res.on('data', (p) => { n += p.length; });
          res.on('end', () => ok(n));
        }).on('error', fail).end();
      });
      sent.push([f, length]);
    }
    return sent;
  };
  const sent = await sentAs('gzip, deflate, br');
  const total = sent.reduce((n, [, l]) => n + l, 0);
  const gzipped = (await sentAs('gzip')).reduce((n, [, l]) => n + l, 0);
  const big = sent.filter(([, l]) => l >= 4096).map(([f, l]) => `${f} ${kb(l)}`).join(', ');
  console.log(`site as sent: ${(total / 1024).toFixed(1)} KB in ${sent.length} files (${big}; the rest ${kb(sent.filter(([, l]) => l < 4096)
    .reduce((n, [, l]) => n + l, 0))}); ${(gzipped / 1024).toFixed(1)} KB with gzip only; goal 400 KB`);

  // First picture of a first visit, each in a context of its own.
  const draws = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage({fresh: true});
    draws.push(await firstPicture(page, browser.base));
    await page.close();
  }
  console.log(`first picture, first visit: median ${fmt(median(draws))}, fastest ${fmt(best(draws))}; goal 300 ms`);
  const slowRuns = Math.max(3, Math.ceil(runs / 3));
  const slow = [], slowSeen = [], later = [], again = [];
  for (let i = 0; i < slowRuns; i++) {
    const page = await browser.newPage({fresh: true});
    const cdp = await throttle(page.raw);
    const times = await firstTimes(page, browser.base);
    slow.push(times.drawn);
    slowSeen.push(times.seen);
    // Once the service worker keeps the site: the same page loaded again,
    // then a later visit (a new tab of the same profile, the first closed).
    await page.waitForFunction(() => document.documentElement.dataset.offline === 'kept', undefined, {timeout: 120000});
    again.push(await firstPicture(page, browser.base));
    await cdp.detach();
    const context = page.raw.context();
    const raw = await context.newPage();
    await page.raw.close();
    const cdp2 = await throttle(raw);
    later.push(await firstPicture(raw, browser.base));
    await cdp2.detach();
    await context.close();
  }
  console.log(`calculator first seen, first visit on the slow phone: median ${fmt(median(slowSeen))}, ` +
    `fastest ${fmt(best(slowSeen))} (${slowRuns} runs); goal 1.5 s`);
  console.log(`first picture, first visit on the slow phone: median ${fmt(median(slow))}, fastest ${fmt(best(slow))}` +
    ` (${slowRuns} runs); goal 2.5 s`);
  console.log(`first picture from the service worker's copy on the slow phone, a later visit: median ${fmt(median(later))}, ` +
    `fastest ${fmt(best(later))}; the same page loaded again: median ${fmt(median(again))}, fastest ${fmt(best(again))}; goal 300 ms`);

  // Key event to changed canvas: the time from the keydown's dispatch to
  // the first canvas write after it.
  const page = await browser.page();
  await page.evaluate(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.benchLatencies = [];
    let down = -1;
    document.addEventListener('keydown', () => { down = performance.now(); }, {capture: true});
    CanvasRenderingContext2D.prototype.putImageData = function (...a) {
      if (down >= 0) { window.benchLatencies.push(performance.now() - down); down = -1; }
      return put.apply(this, a);
    };
  });
  const keys = '1234567+89=';
  for (let i = 0; i < 10 * runs; i++) {
    for (const k of keys) {
      await page.keyboard.press(k);
      await page.evaluate(() => window.zqcalc.type(''));
    }
  }
  const lat = await page.evaluate(() => window.benchLatencies);
  console.log(`key event to changed canvas: median ${fmt(median(lat))}, fastest ${fmt(best(lat))} ` +
    `(${lat.length} keys); goal 1 ms`);

  // Crossings between the page and the program per key in steady typing:
  // the page's calls of the program and wakes of it, and the program's calls
  // of the page (each key is handled whole within its key event).
  {
    const before = await page.evaluate(() => window.zqcalc.crossings());
    const typed = keys.repeat(10);
    for (const k of typed) await page.keyboard.press(k);
    const after = await page.evaluate(() => window.zqcalc.crossings());
    await page.evaluate(() => window.zqcalc.type(''));
    console.log(`crossings per key (${typed.length} keys): ${((after - before) / typed.length).toFixed(2)}; goal 2`);
  }

  // An idle page (no saver, no clock display): the program's sleeps in its
  // key wait and the main thread's busy share over 5 s.
  {
    const {share, wakeUps} = await idleCost(page, 5000);
    console.log(`idle page over 5 s: ${wakeUps} wake-ups, main thread busy ${(share * 100).toFixed(2)} %; goal 1 %`);
  }

  // Cost per key, WebAssembly against native.
  const script = keys.repeat(2000);
  const n = script.length;
  // The page's own run ends first: a run shares the program's module data.
  await page.evaluate(() => window.zqcalc.end());
  const wasm = [], wasm0 = [];
  for (let i = 0; i < runs; i++) {
    wasm.push(await page.evaluate((s) => window.zqcalc.headlessRun(s), script));
    wasm0.push(await page.evaluate(() => window.zqcalc.headlessRun('')));
  }
  const timeNative = (s) => {
    const t = process.hrtime.bigint();
    execFileSync(native, ['--headless', '--keys', s]);
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  const nat = [], nat0 = [];
  for (let i = 0; i < runs; i++) { nat.push(timeNative(script)); nat0.push(timeNative('')); }
  const perWasm = (median(wasm) - median(wasm0)) / n, perNative = (median(nat) - median(nat0)) / n;
  const fastWasm = (best(wasm) - best(wasm0)) / n, fastNative = (best(nat) - best(nat0)) / n;
  console.log(`cost per key (${n} keys of "${keys}"): WebAssembly ${fmt(perWasm)} (fastest ${fmt(fastWasm)}), ` +
    `native ${fmt(perNative)} (fastest ${fmt(fastNative)}): ${(perWasm / perNative).toFixed(2)}x ` +
    `(fastest ${(fastWasm / fastNative).toFixed(2)}x); goal 2x`);
  await page.close();
} finally {
  await browser.close();
}
