// The tests' browsers, each opening the built site served from 127.0.0.1:
// Debian's chromium through playwright-core, and Debian's firefox-esr through
// puppeteer-core's WebDriver BiDi. Neither downloads a browser of its own.
//
//   eachBrowser((browser) => { test('…', async () => { const page = await browser.page(); … }); });
//
// defines the tests once for each browser (ZQ_BROWSERS=chromium or =firefox
// keeps one). A page has one small interface in both, named as
// playwright-core names it (see Page); page.raw is the browser's own page.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, describe} from 'node:test';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import puppeteer from 'puppeteer-core';
import {serve} from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const site = process.env.ZQ_WEB_SITE || join(root, 'build-web/site');
export const native = process.env.ZQ_NATIVE || join(root, 'build/zqcalc');
export const BROWSERS = ['chromium', 'firefox'];
const VIEWPORT = {width: 1400, height: 1000};

export function browserNames() {
  const only = process.env.ZQ_BROWSERS;
  return only ? only.split(',').filter((n) => BROWSERS.includes(n)) : BROWSERS;
}

export function executable(names) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {}
  }
  throw new Error(`${names[0]} is not on PATH (tools/setup installs it)`);
}

// Chromium's switches for a quiet, reproducible headless run.
export const CHROMIUM_ARGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Firefox's: touch events on (as on a phone), the clipboard readable by a
// script without a click, no first-run pages or updates.
const FIREFOX_PREFS = {
  'dom.w3c_touch_events.enabled': 1,
  'dom.events.testing.asyncClipboard': true,
  'dom.events.asyncClipboard.readText': true,
  'dom.events.asyncClipboard.clipboardItem': true,
  'browser.shell.checkDefaultBrowser': false,
  'app.update.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
};

// Opens the site in the browser `name` (chromium or firefox).
export async function openBrowser(name = 'chromium') {
  const browser = new Browser(name);
  await browser.open();
  return browser;
}

// Defines the tests of body(browser, name) once for each browser, each set
// in a describe(name) whose browser is opened before its tests and closed
// after them.
export function eachBrowser(body) {
  for (const name of browserNames()) {
    describe(name, () => {
      const browser = new Browser(name);
      before(() => browser.open());
      after(() => browser.close());
      body(browser, name);
    });
  }
}

// One browser with a fresh profile, and the site's server.
export class Browser {
  constructor(name) {
    if (!BROWSERS.includes(name)) throw new Error(`no browser ${name}`);
    this.name = name;
  }

  async open() {
    this.server = await serve(site);
    this.port = this.server.address().port;
    this.base = `http://127.0.0.1:${this.port}/`;
    this.profile = mkdtempSync(join(tmpdir(), `zqcalc-${this.name}-`));
    if (this.name === 'chromium') {
      this.browser = await chromium.launch({executablePath: executable(['chromium', 'chromium-browser']),
        headless: true, args: CHROMIUM_ARGS, env: {...process.env, TZ: 'UTC'}});
      this.context = await this.#newContext({});
    } else {
      this.browser = await puppeteer.launch({browser: 'firefox', protocol: 'webDriverBiDi',
        executablePath: executable(['firefox-esr', 'firefox']), headless: true, userDataDir: this.profile,
        extraPrefsFirefox: FIREFOX_PREFS, defaultViewport: VIEWPORT, env: {...process.env, TZ: 'UTC'}});
    }
  }

  #newContext({touch = false, viewport = VIEWPORT, scale = 1}) {
    // A touch screen is a phone's browser: its viewport meta applies, and its
    // window grows to content wider than the screen.
    return this.browser.newContext({viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: scale,
      permissions: ['clipboard-read', 'clipboard-write']});
  }

  // A page not yet at the site. touch: a touch screen (playwright gives
  // Chromium's a context of its own); width, height: the viewport; scale:
  // device pixels per CSS pixel; fresh (Chromium): a context of its own,
  // with nothing cached or kept.
  async newPage({touch = false, width = VIEWPORT.width, height = VIEWPORT.height, scale = 1, fresh = false} = {}) {
    const viewport = {width, height};
    let raw, own = null;
    if (this.name === 'chromium') {
      const context = fresh || touch || width !== VIEWPORT.width || height !== VIEWPORT.height || scale !== 1
        ? (own = await this.#newContext({touch, viewport, scale})) : this.context;
      raw = await context.newPage();
    } else {
      raw = await this.browser.newPage();
      await raw.setViewport({...viewport, hasTouch: touch, deviceScaleFactor: scale});
    }
    // Each page starts with no tax rate or memory kept by an earlier test's
    // (the tests of one browser share its storage); its own reloads keep them.
    const nothingKept = () => {
      try {  // (also run on about:blank, which has no storage)
        if (sessionStorage.getItem('zqcalc.test-page')) return;
        sessionStorage.setItem('zqcalc.test-page', '1');
        localStorage.removeItem('zqcalc.values');
      } catch {}
    };
    if (this.name === 'chromium') await raw.addInitScript(nothingKept);
    else await raw.evaluateOnNewDocument(nothingKept);
    return new Page(this, raw, own);
  }

  // Chromium: a page in a context with a profile on disk, as a user's
  // browser has (the default context is a private one, and Chromium
  // installs no site from a private window).
  async profilePage(query = '') {
    const context = await chromium.launchPersistentContext(this.profile, {
      executablePath: executable(['chromium', 'chromium-browser']), headless: true, args: CHROMIUM_ARGS,
      viewport: VIEWPORT, env: {...process.env, TZ: 'UTC'}});
    const page = new Page(this, context.pages()[0] || await context.newPage(), context);
    await page.goto(this.base + query);
    await page.ready();
    return page;
  }

  // A page at the site (with `query`), once the program waits for its first key.
  async page(query = '', options = {}) {
    const page = await this.newPage(options);
    await page.goto(this.base + query);
    await page.ready();
    return page;
  }

  // The network off and on again: the server stops taking connections and
  // comes back on the same port (the same origin).
  async offline() {
    const server = this.server;
    this.server = null;
    await new Promise((done) => { server.close(done); server.closeAllConnections(); });
  }

  // dir: another site to serve from now on (on the same origin).
  async online(dir = null) {
    if (dir && this.server) await this.offline();
    if (!this.server) this.server = await serve(dir || this.dir || site, this.port);
    if (dir) this.dir = dir;
  }

  async close() {
    await this.browser?.close();
    this.server?.close();
    this.server?.closeAllConnections();
    if (this.profile) rmSync(this.profile, {recursive: true, force: true});
  }
}

// Ends the page's calculator and starts it afresh with nothing kept, as a
// new native run starts.
export async function startAfresh(page) {
  await page.evaluate(async () => {
    await window.zqcalc.end();
    localStorage.removeItem('zqcalc.values');
    await window.zqcalc.type('x');  // a key the calculator has no use for
  });
}

// A page with the same few methods in both browsers, named and taking
// arguments as playwright-core's do. In Chromium every other playwright
// method passes through; in Firefox another name is an error (use page.raw).
export class Page {
  constructor(browser, raw, context) {
    this.browser = browser;
    this.browserName = browser.name;
    this.raw = raw;
    this.ownContext = context;
    this.errors = [];
    this.uploads = [];  // folders of files given to file inputs (Firefox)
    raw.on('pageerror', (e) => this.errors.push(e));
    if (process.env.ZQ_WEB_DEBUG) {
      raw.on('console', (m) => console.log(`${browser.name} page:`, m.text()));
      raw.on('pageerror', (e) => console.log(`${browser.name} page error:`, e));
    }
    const firefox = browser.name === 'firefox';
    this.keyboard = {
      press: (key) => (firefox ? chord(raw.keyboard, key) : raw.keyboard.press(key)),
      type: (text) => raw.keyboard.type(text),
      down: (key) => raw.keyboard.down(key),
      up: (key) => raw.keyboard.up(key),
    };
    return new Proxy(this, {
      get(page, prop, receiver) {
        if (prop in page || typeof prop === 'symbol' || prop === 'then') return Reflect.get(page, prop, receiver);
        if (firefox) throw new Error(`page.${prop} is not one of the pages' shared methods: use page.raw.${prop}`);
        const value = raw[prop];
        return typeof value === 'function' ? value.bind(raw) : value;
      },
    });
  }

  get isFirefox() { return this.browserName === 'firefox'; }

  async goto(url) {
    await this.raw.goto(url);
  }

  async reload() {
    await this.raw.reload();
  }

  // Waits until the program waits for a key.
  // Waits until the program waits for a key; a load that goes on to
  // another (the service worker's page between two builds) is waited out.
  async ready({timeout = 30000} = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      try {
        // In slices: a wait begun in a page that then loads itself again
        // (the service worker's switch to a new build) may never end.
        await this.waitForFunction(() => document.documentElement.dataset.ready === 'yes', undefined,
          {timeout: Math.max(1000, Math.min(3000, deadline - Date.now()))});
        await this.evaluate(() => window.zqcalc.type(''));
        return;
      } catch (e) {
        if (Date.now() >= deadline || !/context|navigat|Waiting failed|Timeout|destroyed/i.test(e.message)) throw e;
      }
    }
  }

  evaluate(fn, arg) {
    return this.raw.evaluate(fn, arg);
  }

  waitForFunction(fn, arg, {timeout = 30000} = {}) {
    return this.isFirefox ? this.raw.waitForFunction(fn, {timeout, polling: 50}, arg)
      : this.raw.waitForFunction(fn, arg, {timeout});
  }

  click(selector) {
    return this.raw.click(selector);
  }

  // A tap by real touch events at the element's centre (the page must have
  // been opened with touch: true).
  async tap(selector) {
    if (!this.isFirefox) return this.raw.tap(selector);
    const box = await this.boundingBox(selector);
    if (!box) throw new Error(`no visible ${selector} to tap`);
    await this.raw.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  // The element's box in CSS pixels of the viewport, or null when hidden.
  async boundingBox(selector) {
    if (!this.isFirefox) return this.raw.locator(selector).first().boundingBox();
    const element = await this.raw.$(selector);
    return element ? element.boundingBox() : null;
  }

  textContent(selector) {
    return this.evaluate((s) => document.querySelector(s)?.textContent ?? null, selector);
  }

  isVisible(selector) {
    return this.evaluate((s) => {
      const e = document.querySelector(s);
      return !!e && e.checkVisibility({visibilityProperty: true}) && e.getClientRects().length > 0;
    }, selector);
  }

  isChecked(selector) {
    return this.evaluate((s) => document.querySelector(s).checked, selector);
  }

  // Files for an <input type=file>: [{name, mimeType, buffer}].
  async setInputFiles(selector, files) {
    const list = Array.isArray(files) ? files : [files];
    if (!this.isFirefox) return this.raw.setInputFiles(selector, list);
    // Firefox reads an uploaded file from its path when the page reads it:
    // the files stay until the page is closed.
    const dir = mkdtempSync(join(tmpdir(), 'zqcalc-upload-'));
    this.uploads.push(dir);
    const paths = list.map((f) => {
      const path = join(dir, f.name);
      writeFileSync(path, f.buffer);
      return path;
    });
    const input = await this.raw.$(selector);
    await input.uploadFile(...paths);
  }

  async setViewportSize({width, height}) {
    if (!this.isFirefox) return this.raw.setViewportSize({width, height});
    const now = this.raw.viewport() || {};
    await this.raw.setViewport({...now, width, height});
  }

  screenshot(options) {
    return this.raw.screenshot(options);
  }

  async close() {
    await this.raw.close();
    await this.ownContext?.close();
    for (const dir of this.uploads) rmSync(dir, {recursive: true, force: true});
  }
}

// Playwright's "Control+Shift+V" for puppeteer's keyboard.
async function chord(keyboard, combo) {
  const keys = combo === '+' ? ['+'] : combo.split('+');
  const last = keys.pop();
  for (const k of keys) await keyboard.down(k);
  await keyboard.press(last);
  for (const k of keys.reverse()) await keyboard.up(k);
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

// What an idle page costs over `ms` (Chromium): the main thread's busy
// share, and how often the program slept in its key wait (each sleep is a
// wake-up after it).
export async function idleCost(page, ms) {
  const raw = page.raw || page;
  const cdp = await raw.context().newCDPSession(raw);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const sleeps = () => raw.evaluate(() => window.zqcalc.sleeps());
  const t0 = Date.now(), b0 = await busy(), s0 = await sleeps();
  await new Promise((r) => setTimeout(r, ms));
  const share = (await busy() - b0) / ((Date.now() - t0) / 1000);
  const wakeUps = await sleeps() - s0;
  await cdp.detach();
  return {share, wakeUps};
}
