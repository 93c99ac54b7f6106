// The web edition's figures, beside the native program's, in one run:
//   node web/bench.mjs [RUNS]     (after web/build; RUNS defaults to 10)
// - the site's size, each file compressed with gzip -9;
// - the first picture of the calculator after navigation;
// - a key, from its key event to the changed canvas (median of many keys);
// - the program's cost per key in WebAssembly and natively: a headless run
//   of the same long script in each, less a run without keys.
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {idleCost, native, openBrowser, site} from './tests/browser.mjs';

const runs = Number(process.argv[2] || 10);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const best = (xs) => Math.min(...xs);
const fmt = (ms) => (ms < 1 ? `${(ms * 1000).toFixed(1)} µs` : `${ms.toFixed(1)} ms`);

// Size.
let raw = 0, packed = 0;
const sizes = [];
for (const f of readdirSync(site)) {
  const bytes = readFileSync(join(site, f));
  const z = gzipSync(bytes, {level: 9}).length;
  raw += bytes.length;
  packed += z;
  sizes.push(`${f} ${(z / 1024).toFixed(0)} KB`);
}
console.log(`site: ${(raw / 1024).toFixed(0)} KB, ${(packed / 1024).toFixed(0)} KB compressed (${sizes.join(', ')}); goal 600 KB`);

const browser = await openBrowser();
try {
  // First picture after navigation, fresh page each time.
  const draws = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.context.newPage();
    await page.goto(browser.base);
    await page.waitForFunction(() => window.zqcalc);
    draws.push(await page.evaluate(() => window.zqcalc.firstDraw));
    await page.close();
  }
  console.log(`first picture after navigation: median ${fmt(median(draws))}, fastest ${fmt(best(draws))}; goal 300 ms`);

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
  await page.evaluate(() => window.zqcalc.type('{ESC}'));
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
