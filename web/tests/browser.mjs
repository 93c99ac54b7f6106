// The test's browser: Debian's chromium, headless, through playwright-core,
// opening the built site served from 127.0.0.1.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {serve} from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const site = process.env.ZQ_WEB_SITE || join(root, 'build-web/site');
export const native = process.env.ZQ_NATIVE || join(root, 'build/zqcalc');

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {}
  }
  throw new Error('chromium is not on PATH (tools/setup installs it)');
}

// The browser with a fresh profile, and the site's server; close() ends both.
export async function openBrowser() {
  const server = await serve(site);
  const profile = mkdtempSync(join(tmpdir(), 'zqcalc-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: {width: 1400, height: 1000},
    env: {...process.env, TZ: 'UTC'},
    permissions: ['clipboard-read', 'clipboard-write'],
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    context,
    base,
    // A page at the site (with `query`), once the program waits for its first key.
    async page(query = '') {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e));
      page.errors = errors;
      if (process.env.ZQ_WEB_DEBUG) page.on('console', (m) => console.log('page:', m.text()));
      if (process.env.ZQ_WEB_DEBUG) page.on('pageerror', (e) => console.log('page error:', e));
      await page.goto(base + query);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
      await page.evaluate(() => window.zqcalc.type(''));
      return page;
    },
    async close() {
      await context.close();
      server.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// The native headless run of a script: its state line and its screenshot
// (PNG bytes), in an environment of `env` alone (the page has no other).
export function nativeRun(script, {args = [], env = {}} = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'zqcalc-native-'));
  try {
    const shot = join(dir, 'screen.png');
    const out = execFileSync(native, ['--headless', '--keys', script, '--print-state', '--screenshot', shot, ...args],
      {encoding: 'utf8', env: {TZ: 'UTC', ...env}});
    return {state: JSON.parse(out.trim().split('\n').pop()), png: readFileSync(shot)};
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// What an idle page costs over `ms`: the main thread's busy share, and how
// often the program slept in its key wait (each sleep is a wake-up after it).
export async function idleCost(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const sleeps = () => page.evaluate(() => window.zqcalc.sleeps());
  const t0 = Date.now(), b0 = await busy(), s0 = await sleeps();
  await new Promise((r) => setTimeout(r, ms));
  const share = (await busy() - b0) / ((Date.now() - t0) / 1000);
  const wakeUps = await sleeps() - s0;
  await cdp.detach();
  return {share, wakeUps};
}
