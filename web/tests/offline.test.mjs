// The site kept by its service worker: after one visit the page starts with
// the network off; a new build is taken whole at a later load, never mixed
// with the old; Chromium finds the site installable.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {writeServiceWorker} from '../offline/site_files.mjs';
import {eachBrowser, nativeRun, site} from './browser.mjs';

const kept = (page) => page.waitForFunction(() => document.documentElement.dataset.offline === 'kept' &&
  navigator.serviceWorker.controller !== null);

// A copy of the site as another build: a mark in its page and its module.
function otherBuild(mark) {
  const dir = mkdtempSync(join(tmpdir(), 'zqcalc-build-'));
  cpSync(site, dir, {recursive: true});
  const html = join(dir, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('</head>', `<meta name="build" content="${mark}">\n</head>`));
  writeFileSync(join(dir, 'zqcalc.js'), `${readFileSync(join(dir, 'zqcalc.js'), 'utf8')}\nwindow.zqcalcBuild = '${mark}';\n`);
  writeServiceWorker(dir);
  return dir;
}

// The build a page runs, by its page's mark and its module's.
const builds = (page) => page.evaluate(() => [document.querySelector('meta[name=build]')?.content ?? '',
  window.zqcalcBuild ?? '']);

// Loads the page again until it runs build `mark`: each load runs one build
// whole; a load that finds a new build runs the old one, and a later one the new.
async function untilBuild(page, mark) {
  const seen = [];
  for (let i = 0; i < 5; i++) {
    await page.reload();
    await page.ready();
    const [html, style] = await builds(page);
    seen.push(`${html}/${style}`);
    assert.equal(html, style, `a load of mixed builds: ${seen}`);
    if (html === mark) return seen;
    await page.waitForFunction(() => document.documentElement.dataset.offline === 'new-build');
  }
  assert.fail(`build ${mark} never taken: ${seen}`);
}

eachBrowser((browser) => {
  test('after one visit the page starts and computes with the network off', async () => {
    const page = await browser.page();
    await kept(page);
    await browser.offline();
    try {
      await page.reload();
      await page.ready();
      await page.evaluate(() => window.zqcalc.type('12*3='));
      assert.deepEqual(await page.evaluate(() => window.zqcalc.state()), nativeRun('12*3=').state);
      // A link with keys, in a page of its own, also offline.
      const again = await browser.page(`?keys=${encodeURIComponent('7+8=')}`);
      assert.equal((await again.evaluate(() => window.zqcalc.state())).display, '15.');
      await again.close();
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.online();
    }
    await page.close();
  });

  test('a new build is taken whole at a later load, and never mixed with the old', async () => {
    const dirs = [otherBuild('one'), otherBuild('two')];
    try {
      await browser.online(dirs[0]);
      const page = await browser.page();
      await untilBuild(page, 'one');
      await kept(page);
      await browser.online(dirs[1]);
      const seen = await untilBuild(page, 'two');
      assert.ok(seen.length >= 2, `the load that found the new build ran it: ${seen}`);
      // Only the new build is kept, and it starts offline.
      await kept(page);
      assert.equal((await page.evaluate(() => caches.keys())).length, 1);
      await browser.offline();
      await page.reload();
      await page.ready();
      assert.deepEqual(await builds(page), ['two', 'two']);
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      await browser.online(site);
      for (const dir of dirs) rmSync(dir, {recursive: true, force: true});
    }
  });

  test('a new build waits while a page of the old one runs, a new tab beside it included', async () => {
    const dirs = [otherBuild('one'), otherBuild('two')];
    try {
      await browser.online(dirs[0]);
      const a = await browser.page();
      await untilBuild(a, 'one');
      await kept(a);
      await browser.online(dirs[1]);
      // A finds build two, which waits.
      assert.equal(await a.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
        for (let i = 0; i < 400 && !registration.waiting; i++) await new Promise((r) => setTimeout(r, 50));
        return registration.waiting?.state ?? 'none';
      }), 'installed');
      // A tab opened meanwhile, and one opened and closed, run build one.
      const b = await browser.page();
      assert.deepEqual(await builds(b), ['one', 'one']);
      await b.close();
      const c = await browser.page();
      assert.deepEqual(await builds(c), ['one', 'one']);
      // A's files are still build one's, and kept.
      const module = () => a.evaluate(async () => (await (await fetch('zqcalc.js')).text()).includes("zqcalcBuild = 'one'"));
      assert.equal(await module(), true);
      assert.equal((await a.evaluate(() => caches.keys())).length, 2);
      await c.close();
      // With A the last page of build one, its next load takes build two.
      await untilBuild(a, 'two');
      assert.equal((await a.evaluate(() => caches.keys())).length, 1);
      assert.deepEqual(a.errors, []);
      await a.close();
    } finally {
      await browser.online(site);
      for (const dir of dirs) rmSync(dir, {recursive: true, force: true});
    }
  });

  test('a build caught half served is not kept: the build before it goes on, offline too', async () => {
    const dirs = [otherBuild('one'), otherBuild('two')];
    try {
      await browser.online(dirs[0]);
      const page = await browser.page();
      await untilBuild(page, 'one');
      await kept(page);
      // Build two's worker, with one file still of build one.
      cpSync(join(dirs[0], 'zqcalc.js'), join(dirs[1], 'zqcalc.js'));
      await browser.online(dirs[1]);
      // The new worker's install ends, and fails.
      const install = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const ended = new Promise((done) => registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'redundant' || worker.state === 'installed') done(worker.state);
          });
        }));
        await registration.update().catch(() => {});
        return Promise.race([ended, new Promise((done) => setTimeout(() => done('no install in 20 s'), 20000))]);
      });
      assert.equal(install, 'redundant');
      assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting), null);
      assert.equal((await page.evaluate(() => caches.keys())).length, 1, 'only the whole build is kept');
      await browser.offline();
      await page.reload();
      await page.ready();
      assert.deepEqual(await builds(page), ['one', 'one']);
      await page.close();
    } finally {
      await browser.online(site);
      for (const dir of dirs) rmSync(dir, {recursive: true, force: true});
    }
  });

  if (browser.name === 'chromium') {
    test('the page in between two builds looks as the page does, says what goes on, and speaks its language', async () => {
      const between = readFileSync(join(site, 'sw.js'), 'utf8').match(/const SWITCHING = `([\s\S]*?)`;/)[1];
      const look = () => {
        const body = getComputedStyle(document.body);
        return {background: body.backgroundColor, color: body.color, font: `${body.fontSize} ${body.fontFamily}`,
          scheme: getComputedStyle(document.documentElement).colorScheme};
      };
      // A context of its own: no worker of the other tests' builds in the way.
      const page = await browser.newPage({fresh: true});
      await page.goto(browser.base);
      await page.ready();
      const want = await page.evaluate(look);
      for (const [language, words] of [['en', 'Starting the new version…'], ['ja', '新しいバージョンを起動しています…']]) {
        await page.evaluate((l) => localStorage.setItem('zqcalc-language', l), language);
        // Answered as the worker answers it, on the site's own address.
        await page.raw.route('**/between', (route) => route.fulfill({contentType: 'text/html; charset=utf-8', body: between}));
        await page.raw.goto(`${browser.base}between`);
        assert.deepEqual(await page.evaluate(look), want);
        assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.querySelector('[role=status]')?.textContent,
          document.querySelector('meta[name=viewport]')?.content.includes('width=device-width')]), [language, words, true]);
        await page.raw.unroute('**/between');
      }
      await page.close();
    });

    test('Chromium finds the site installable, with its manifest and icons', async () => {
      const page = await browser.profilePage();
      await kept(page);
      const cdp = await page.raw.context().newCDPSession(page.raw);
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.equal(JSON.parse(manifest.data).name, 'zqcalc desk calculator');
      await cdp.detach();
      await page.close();
    });
  }
});
