// The page's own parts in both browsers: the help panel and the buttons'
// names, copy and paste by control, the tape kept across a reload, saved
// and cleared, the browser's storage failing or holding what cannot be
// read, definition files too long, links too long and long, keys after a
// check box, focus rings, and CP932 in a UTF-8 definition file.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {spawnSync} from 'node:child_process';
import {eachBrowser, native, nativeRun, site} from './browser.mjs';
import {serve} from '../serve.mjs';

const settle = (page) => page.evaluate(() => window.zqcalc.type(''));
const state = (page) => page.evaluate(() => window.zqcalc.state());
const message = (page) => page.textContent('#message');
const ready = (page) => page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');

async function loadDefinition(page, name, bytes) {
  await page.evaluate(() => { document.getElementById('message').hidden = true; });
  await page.setInputFiles('#files', {name, mimeType: 'text/plain', buffer: Buffer.from(bytes)});
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  await page.waitForFunction(() => window.zqcalc.state() && document.getElementById('ended').hidden);
  await settle(page);
}

// What the page's next download holds: {name, text}.
async function nextDownload(page, click) {
  await page.evaluate(() => {
    window.downloaded = null;
    HTMLAnchorElement.prototype.click = function () {
      const a = this;
      fetch(a.href).then((r) => r.text()).then((text) => { window.downloaded = {name: a.download, text}; });
    };
  });
  await click();
  await page.waitForFunction(() => window.downloaded);
  return page.evaluate(() => window.downloaded);
}

// The site, its program.wasm sent half at first and the rest when release()
// is called: a slow connection held still.
async function slowSite() {
  let release;
  const released = new Promise((r) => { release = r; });
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};
  const server = createServer(async (req, res) => {
    const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    if (name === 'sw.js' || name.includes('/') || name.includes('..')) return res.writeHead(404).end();
    let body;
    try { body = readFileSync(join(site, name)); } catch { return res.writeHead(404).end(); }
    res.writeHead(200, {'Content-Type': types[name.slice(name.lastIndexOf('.'))] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store'});
    if (name !== 'program.wasm') return res.end(body);
    res.write(body.subarray(0, body.length >> 1));
    await released;
    res.end(body.subarray(body.length >> 1));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {base: `http://127.0.0.1:${server.address().port}/`, release,
    close: () => { release(); server.close(); server.closeAllConnections(); }};
}

// A UTF-8 definition file whose formula keys' labels are characters of the
// Windows code page alone.
const CP932_DEF = 'zqcalc_F1 ①倍 E*2\r\nzqcalc_F2 ～㈱ E+1\r\nzqcalc_F3 －∥ E-1\r\n';

eachBrowser((browser) => {
  test('a definition file loaded is reported key by key as --check-def reports it; the shipped file downloads', async () => {
    const page = await browser.page();
    const text = 'zqcalc_F10 Half E/2\r\n';
    await loadDefinition(page, 'zqcalc.def', text);
    await page.waitForFunction(() => !document.getElementById('def-report').hidden);
    const dir = mkdtempSync(join(tmpdir(), 'zqcalc-report-'));
    writeFileSync(join(dir, 'zqcalc.def'), text);
    const checked = spawnSync(native, ['--check-def', join(dir, 'zqcalc.def')], {encoding: 'utf8'});
    rmSync(dir, {recursive: true});
    assert.equal(checked.status, 1);
    assert.equal(await page.textContent('#def-report-text'), checked.stdout);
    assert.match(checked.stdout, /F1 is read from line 1, the line of F10/);
    await page.click('#shipped');
    await page.waitForFunction(() => document.getElementById('def-report').hidden);
    await page.click('#help-open');  // the help, with the format, offers it
    await page.waitForFunction(() => document.getElementById('help').open);
    const shipped = await nextDownload(page, () => page.click('#shipped-download'));
    assert.equal(shipped.name, 'zqcalc.def');
    assert.match(shipped.text, /^zqcalc_F1 税込 E\*\(100\+T\)\/100\r$/m);
    await page.close();
  });

  test('the help panel lists every key with its keyboard key, the fixed keys in words and the formulas', async () => {
    const page = await browser.page();
    await page.keyboard.press('?');
    await page.waitForFunction(() => document.getElementById('help').open);
    const rows = await page.evaluate(() => [...document.querySelectorAll('#help-keys tbody tr')]
      .map((r) => [...r.cells].map((c) => c.textContent)));
    const find = (label) => rows.find((r) => r[0] === label);
    assert.ok(rows.length >= 26, `${rows.length} keys`);
    assert.deepEqual(rows[0], ['０–９', '0–9 or keypad 0–9', 'digits']);  // the digits in one row
    for (const [label, keyboard, words] of [['AC', 'Home', /all clear/], ['CE', 'Backspace', /clear entry/],
      ['RM', 'Insert', /memory recall/], ['CM', 'Delete', /memory clear/],
      ['M+', 'Page Down', /adds .* to the memory/], ['M-', 'Page Up', /subtracts .* from the memory/],
      ['＝', 'Enter or = or keypad = or keypad Enter', /equals/], ['Re', '(none)', /nothing/], ['↑', 'Arrow Up', /moves the calculator's window up/]]) {
      const row = find(label);
      assert.ok(row, `a row for ${label}`);
      assert.equal(row[1], keyboard, label);
      assert.match(row[2], words, label);
    }
    assert.deepEqual(find('税込 = E*(100+T)/100'), ['税込 = E*(100+T)/100', 'F1',
      'price with tax: the number on the display × (100 + the tax rate) ÷ 100. Example: 1000 → 1030 at 3 %']);
    assert.match(find('税率 = $T')[2], /^sets the rate: sets the tax rate to the number just typed.*Example: 5, then/);
    // The notes say where the rate stands and how to change it.
    assert.match(await page.evaluate(() => document.getElementById('help-notes').textContent), /The tax rate is 3 % now.*type the new rate, then press 税率 \(F4\)/);
    // Esc closes it, and the keys go to the calculator again.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('help').open);
    await page.keyboard.type('7');
    await settle(page);
    assert.equal((await state(page)).display, '7.');
    // The control opens it too, with the formulas of the file in use.
    await loadDefinition(page, 'zqcalc.def', 'zqcalc_F1 TRI  E*3\r\n');
    await page.click('#help-open');
    await page.waitForFunction(() => document.getElementById('help').open);
    await page.waitForFunction(() => [...document.querySelectorAll('#help-keys tbody tr')]
      .some((r) => [...r.cells].map((c) => c.textContent).join('|') ===
        'TRI = E*3|F1|the number on the display × 3. Example: 1000 → 3000'));
    await page.click('#help-close');
    // The buttons carry the same words.
    const names = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#buttons .key')]
      .map((b) => [b.textContent, b.title])));
    assert.match(names['AC, all clear'], /all clear: clears the display.*Keyboard: Home/);
    assert.equal(names['F1 TRI'], 'the number on the display × 3. Example: 1000 → 3000. Keyboard: F1');
    await page.click('#shipped');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('copy and paste by their controls', async () => {
    const page = await browser.page();
    await page.evaluate(() => navigator.clipboard.writeText('12 × 3 ='));
    await page.click('#paste');
    await page.waitForFunction(() => window.zqcalc.state().display === '36.');
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.click('#copy');
    await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== '');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '36');
    await page.close();
  });

  test('the tape is kept across a reload, saved as text, and cleared', async () => {
    const page = await browser.page();
    await page.click('#clear-tape');
    await page.evaluate(() => window.zqcalc.type('12+3='));
    const lines = await page.evaluate(() => window.zqcalc.tape());
    assert.equal(lines.length, 3);
    await page.reload();
    await ready(page);
    assert.deepEqual(await page.evaluate(() => window.zqcalc.tape()), lines);
    assert.equal(await page.textContent('#tape'), lines.map((l) => l + '\n').join(''));
    const saved = await nextDownload(page, () => page.click('#save-tape'));
    assert.deepEqual(saved, {name: 'zqcalc-tape.txt', text: lines.map((l) => l + '\n').join('')});
    await page.click('#clear-tape');
    assert.equal(await page.textContent('#tape'), '');
    await page.reload();
    await ready(page);
    assert.deepEqual(await page.evaluate(() => window.zqcalc.tape()), []);
    await page.close();
  });

  test('a full storage is said, and the file is used for the visit', async () => {
    const page = await browser.page();
    // The storage filled to less than 16 KB from full; the file takes some 27 KB there.
    await page.evaluate(() => {
      for (const size of [1 << 20, 1 << 14]) {
        try { for (let i = 0; ; i++) localStorage.setItem(`fill-${size}-${i}`, 'x'.repeat(size)); } catch {}
      }
    });
    await loadDefinition(page, 'zqcalc.def', `zqcalc_F1 TRI  E*3\r\n${'; a comment line\r\n'.repeat(1100)}`);
    assert.match(await message(page), /could not be kept .*full.* used until you close the page/);
    await page.evaluate(() => window.zqcalc.type('5{F1}'));
    assert.equal((await state(page)).display, '15');
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await ready(page);
    assert.deepEqual(await state(page), nativeRun('').state);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('stored values that cannot be read are dropped with a message, and the page starts', async () => {
    const page = await browser.page();
    await page.evaluate(() => {
      localStorage.clear();
      localStorage.setItem('zqcalc.files', '{"zqcalc.def": 12');
      localStorage.setItem('zqcalc.tape', '["ok", 5]');
    });
    await page.reload();
    await ready(page);
    const text = await message(page);
    assert.match(text, /definition files kept .* could not be read, and were dropped/);
    assert.match(text, /tape kept .* could not be read, and was dropped/);
    assert.deepEqual(await state(page), nativeRun('').state);
    assert.deepEqual(await page.evaluate(() => [localStorage.getItem('zqcalc.files'), localStorage.getItem('zqcalc.tape')]),
      [null, null]);
    await page.close();
  });

  test('a definition file over 32 KB is refused at once, and a link too long is not copied', async () => {
    const page = await browser.page();
    await page.evaluate(() => window.zqcalc.type('4*4='));
    await page.evaluate(() => { document.getElementById('message').hidden = true; });
    await page.setInputFiles('#files', {name: 'zqcalc.def', mimeType: 'text/plain', buffer: Buffer.alloc(40000, 'a')});
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    assert.match(await message(page), /zqcalc\.def is 40,000 bytes, longer than the 32,768 .* not loaded/);
    assert.equal((await state(page)).display, '16.', 'the calculator goes on as it was');
    assert.equal(await page.evaluate(() => localStorage.getItem('zqcalc.files')), null);
    // 7,000 keys of ten characters each in a link.
    await page.evaluate(() => window.zqcalc.type('{HOME}'.repeat(7000)));
    await page.click('#copy-link');
    assert.match(await message(page), /would be [\d,]+ characters long, more than the 65,536 .* not copied/);
    await page.close();
  });

  test('a long link types its keys with the page answering, to the native result', async () => {
    const script = `${'12+'.repeat(5000)}=`;
    const page = await browser.newPage();
    await page.goto(`${browser.base}?keys=${encodeURIComponent(script)}`);
    await ready(page);
    const longest = await page.evaluate(async () => {
      let last = performance.now(), longest = 0;
      const tick = setInterval(() => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
      }, 5);
      await window.zqcalc.type('');
      clearInterval(tick);
      return longest;
    });
    assert.ok(longest < 250, `the page did not answer for ${Math.round(longest)} ms`);
    assert.deepEqual(await state(page), nativeRun(script).state);
    await page.close();
  });

  test('Enter after a click on a check box goes to the calculator; focus rings on the screen and the file button', async () => {
    const page = await browser.page();
    await page.click('#mute');
    await page.evaluate(() => {
      window.taken = null;
      document.addEventListener('keydown', (e) => { if (e.key === 'Enter') window.taken = e.defaultPrevented; });
    });
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.taken), true);
    // RET, or where the driver's Enter is the keypad's (puppeteer's), its =.
    assert.match(await page.evaluate(() => window.zqcalc.link()), /\?keys=%7B(RET|CODE\+4D3D)%7D$/);
    await page.click('#mute');
    // Tab to the file button and back to the screen: each shows a ring.
    const ring = (selector) => page.evaluate((s) => getComputedStyle(document.querySelector(s)).outlineStyle, selector);
    for (let i = 0; i < 30 && !(await page.evaluate(() => document.activeElement.id === 'files')); i++) {
      await page.keyboard.press('Tab');
    }
    assert.equal(await ring('#files-label'), 'solid');
    for (let i = 0; i < 30 && !(await page.evaluate(() => document.activeElement.id === 'screen')); i++) {
      await page.keyboard.press('Shift+Tab');
    }
    // The screen's ring is drawn over the picture (accessibility.test.mjs looks at its pixels).
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('view'), '::after').borderTopStyle), 'solid');
    await page.close();
  });

  test('a UTF-8 definition file with characters of the Windows code page computes and prints as the native run', async () => {
    const page = await browser.page();
    await page.click('#clear-tape');
    await loadDefinition(page, 'zqcalc.def', CP932_DEF);
    const script = '21{F1}{F2}{F3}';
    await page.evaluate((s) => window.zqcalc.type(s), script);
    const config = mkdtempSync(join(tmpdir(), 'zqcalc-config-'));
    try {
      mkdirSync(join(config, 'zqcalc'));
      writeFileSync(join(config, 'zqcalc', 'zqcalc.def'), CP932_DEF);
      const want = nativeRun(script, {env: {XDG_CONFIG_HOME: config}});
      assert.deepEqual(await state(page), want.state);
      assert.equal(want.state.display, '42');
    } finally {
      rmSync(config, {recursive: true, force: true});
    }
    // The formula keys' lines name them as the file does.
    const tape = await page.evaluate(() => window.zqcalc.tape());
    assert.deepEqual(tape.map((l) => l.trim()).filter((l) => !l.endsWith('✱')), ['21 ①倍', '42 ～㈱', '43 －∥']);
    await page.click('#shipped');
    await page.close();
  });

  test('the calculator is drawn before the program is there, and keys and taps meanwhile are typed in order', async () => {
    // The buttons' places, from a page whose program has told them.
    const shown = await browser.page();
    const places = await shown.evaluate(() => Object.fromEntries([...document.querySelectorAll('#buttons .key')]
      .map((b) => { const r = b.getBoundingClientRect(); return [b.textContent.split(',')[0], [r.x + r.width / 2, r.y + r.height / 2]]; })));
    await shown.close();
    const slow = await slowSite();
    try {
      const page = await browser.newPage();
      await page.goto(slow.base);
      await page.waitForFunction(() => document.getElementById('progress').value > 0.2);
      assert.equal(await page.evaluate(() => window.zqcalc), undefined);
      // The canvas holds the calculator: its grey ground and more.
      const colours = await page.evaluate(() => {
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const seen = new Set();
        for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        return seen.size;
      });
      assert.ok(colours >= 4, `${colours} colours on the canvas`);
      await page.keyboard.type('4');
      await page.raw.mouse.click(...places['×']);
      await page.keyboard.type('2');
      await page.raw.mouse.click(...places['＝']);
      slow.release();
      await ready(page);
      await page.evaluate(() => window.zqcalc.type(''));
      assert.equal((await state(page)).display, '8.');
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      slow.close();
    }
  });

  test('the page says it is loading, with its progress, before the program is there', async () => {
    const slow = await slowSite();
    try {
      const page = await browser.newPage();
      await page.goto(slow.base);
      await page.waitForFunction(() => document.getElementById('progress').value > 0.2);
      assert.equal(await page.isVisible('#loading'), true);
      assert.match(await page.textContent('#loading-text'), /Loading the calculator… \d+ KB of \d+ KB/);
      assert.ok(await page.evaluate(() => document.getElementById('progress').value < 1));
      slow.release();
      await ready(page);
      assert.equal(await page.isVisible('#loading'), false);
      await page.evaluate(() => window.zqcalc.type('2*21='));
      assert.equal((await state(page)).display, '42.');
      await page.close();
    } finally {
      slow.close();
    }
  });

  test('a file that does not load, a page opened as a file and a browser without WebAssembly each say so', async () => {
    // The site without its program.wasm.
    const broken = mkdtempSync(join(tmpdir(), 'zqcalc-broken-'));
    cpSync(site, broken, {recursive: true});
    rmSync(join(broken, 'program.wasm'));
    rmSync(join(broken, 'sw.js'), {force: true});
    const server = await serve(broken);
    const failure = async (page) => {
      await page.waitForFunction(() => !document.getElementById('failure').hidden);
      assert.equal(await page.isVisible('#loading'), false);
      return page.textContent('#failure-text');
    };
    try {
      let page = await browser.newPage();
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      assert.match(await failure(page), /Part of the calculator \(program\.wasm\) did not load: the site answered 404.*Start again/);
      assert.equal(await page.isVisible('#failure-restart'), true);
      await page.close();

      page = await browser.newPage();
      await page.goto(`file://${site}/index.html`);
      assert.match(await failure(page), /opened as a file.*Open the calculator’s web address instead/);
      await page.close();

      page = await browser.newPage();
      if (page.isFirefox) await page.raw.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      else await page.raw.addInitScript(() => { delete window.WebAssembly; });
      await page.goto(browser.base);
      assert.match(await failure(page), /runs no WebAssembly/);
      await page.close();
    } finally {
      server.close();
      server.closeAllConnections();
      rmSync(broken, {recursive: true, force: true});
    }
  });
});
