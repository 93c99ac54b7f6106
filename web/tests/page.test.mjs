// The web edition in a real browser: keys, taps, pastes, definition files,
// links and the idle page, each compared with what the native program does.
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {idleCost, nativeRun, openBrowser, root, startAfresh} from './browser.mjs';

// The host keys that type the key script's named keys.
const HOST_KEYS = {
  ESC: 'Escape', RET: 'Enter', TAB: 'Tab', BS: 'Backspace', SPACE: 'Space', UP: 'ArrowUp', DOWN: 'ArrowDown',
  LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', ROLLUP: 'PageDown', ROLLDOWN: 'PageUp', INS: 'Insert', DEL: 'Delete',
  HOME: 'Home', HELP: 'End',
};

// Types a key script as real key events; {WAIT N} (no key types it) and
// {TAB} (the browser's Tab moves the focus) go through the page's API. Resolves when the program waits again.
async function typeKeys(page, script) {
  for (const m of script.matchAll(/\{([A-Z][A-Z0-9]*)(?: (\d+))?\}|(.)/g)) {
    const [, name, n, ch] = m;
    if (ch !== undefined) await page.keyboard.type(ch);
    else if (name === 'WAIT' || name === 'TAB') await page.evaluate((s) => { window.zqcalc.type(s); }, m[0]);
    else await page.keyboard.press(/^F\d+$/.test(name) ? name : HOST_KEYS[name]);
  }
  await settle(page);
}

const settle = (page) => page.evaluate(() => window.zqcalc.type(''));
const state = (page) => page.evaluate(() => window.zqcalc.state());

// The page's picture against a PNG, decoded by the browser itself: the
// number of differing pixels.
function differingPixels(page, png) {
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const c = new OffscreenCanvas(image.width, image.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const want = ctx.getImageData(0, 0, image.width, image.height).data;
    const got = await window.zqcalc.pixels();
    if (image.width !== 640 || image.height !== 400 || got.length !== want.length) return -1;
    let n = 0;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) n++;
    }
    return n;
  }, Buffer.from(png).toString('base64'));
}

// A definition file through the page's file picker.
async function loadDefinition(page, name, text) {
  await page.locator('#files').setInputFiles({name, mimeType: 'text/plain', buffer: Buffer.from(text, 'latin1')});
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  await page.waitForFunction(() => window.zqcalc.state() && document.getElementById('ended').hidden);
  await settle(page);
}

// A folder holding a shared definition file ZQ.def of `text` (bytes as latin1).
function definitionDir(text) {
  const dir = mkdtempSync(join(tmpdir(), 'zqcalc-def-'));
  writeFileSync(join(dir, 'ZQ.def'), Buffer.from(text, 'latin1'));
  return dir;
}

const SAVER = 'SAVER_TIME 1\r\nB+\r\n';  // the saver after a minute, and the key click

// The key scripts of tools/pictures (tools/pictures.list), typed here without
// its program options: the waits with the saver, the others as they are.
const PICTURES = readFileSync(new URL('../../tools/pictures.list', import.meta.url), 'utf8').split('\n')
  .filter((line) => line && !line.startsWith('#')).map((line) => line.match(/^'([^']*)'/)[1]);
const WAITS = PICTURES.filter((s) => s.includes('{WAIT'));
const PLAIN = PICTURES.filter((s) => !s.includes('{WAIT'));

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser.close(); });

describe('keys typed on the page', () => {
  // Each run ends with an ESC of its own.
  const scripts = PLAIN.filter((s) => s && !s.endsWith('{ESC}'));
  test('give the state of the native run of the same script', async () => {
    const page = await browser.page();
    for (const script of scripts) {
      await typeKeys(page, script);
      assert.deepEqual(await state(page), nativeRun(script).state, script);
      await startAfresh(page);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the saver comes after the idle time and the calculator is drawn again', async () => {
    const page = await browser.page();
    await loadDefinition(page, 'ZQ.def', SAVER);
    for (const script of WAITS) {
      await typeKeys(page, script);
      const want = nativeRun(script, {env: {ZQDEF: definitionDir(SAVER)}});
      assert.deepEqual(await state(page), want.state, script);
      assert.equal(await differingPixels(page, want.png), 0, script);
      await startAfresh(page);
    }
    await page.evaluate(() => document.getElementById('shipped').click());
    await page.close();
  });
});

describe('the picture', () => {
  test('is the native screenshot of the same script, to the pixel', async () => {
    for (const script of PLAIN) {
      const page = await browser.page();
      // The page starts again after ESC: the screen the program leaves is kept by end().
      await page.evaluate(async (s) => {
        await window.zqcalc.type(s.replace(/\{ESC\}$/, ''));
        if (s.endsWith('{ESC}')) await window.zqcalc.end();
      }, script);
      assert.equal(await differingPixels(page, nativeRun(script).png), 0, script || 'the start');
      await page.close();
    }
  });

  test('"Save picture" downloads the same PNG picture', async () => {
    const page = await browser.page();
    await page.evaluate(() => window.zqcalc.type('7*6='));
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    const saved = await download.createReadStream().then(async (s) => {
      const parts = [];
      for await (const p of s) parts.push(p);
      return Buffer.concat(parts);
    });
    assert.equal(download.suggestedFilename(), 'zqcalc.png');
    assert.equal(await differingPixels(page, saved), 0);
    assert.equal(await differingPixels(page, nativeRun('7*6=').png), 0);
    await page.close();
  });
  test('is on the page before the program, the same as its first frame, and keys typed and buttons tapped meanwhile are typed then, in order', async () => {
    const canvas = (page) => page.evaluate(() => {
      const c = document.getElementById('screen');
      return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
    });
    // The buttons' places, from a page whose program has told them.
    const shown = await browser.page();
    const places = await shown.evaluate(() => Object.fromEntries([...document.querySelectorAll('#buttons .key')]
      .map((b) => { const r = b.getBoundingClientRect(); return [b.textContent.split(',')[0], [r.x + r.width / 2, r.y + r.height / 2]]; })));
    await shown.close();
    // Keys, and buttons by their labels in brackets.
    for (const input of ['', '12+3=', '4[×]2[＝]', '[7][＋]5=']) {
      const page = await browser.newPage({fresh: true});
      let release;
      const withheld = new Promise((r) => { release = r; });
      await page.raw.route('**/program.wasm', async (route) => { await withheld; await route.continue(); });
      await page.goto(browser.base);
      assert.equal(typeof await page.evaluate(() => window.zqcalcFirstSeen), 'number');
      assert.equal(await page.evaluate(() => window.zqcalc), undefined);
      const before = await canvas(page);
      assert.ok(before.some((v, i) => i % 4 !== 3 && v !== 0), 'the canvas shows a picture');
      for (const [, button, key] of input.matchAll(/\[([^\]]+)\]|(.)/g)) {
        if (key) await page.keyboard.type(key);
        else await page.mouse.click(...places[button]);
      }
      release();
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
      await settle(page);
      if (input) {
        const script = input.replace(/\[([^\]]+)\]/g, (m, b) => ({'×': '*', '＝': '=', '＋': '+'}[b] ?? b));
        assert.equal((await state(page)).display, nativeRun(script).state.display, input);
      } else {
        assert.deepEqual(await canvas(page), before);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });
  test('is not drawn before the program where the program\'s first frame is another: a memory kept from the last run', async () => {
    const page = await browser.newPage({fresh: true});
    await page.raw.addInitScript(() => localStorage.setItem('zqcalc.values', 'tax 9\nmemory 5.\n'));
    let release;
    const withheld = new Promise((r) => { release = r; });
    await page.raw.route('**/program.wasm', async (route) => { await withheld; await route.continue(); });
    await page.goto(browser.base);
    await page.waitForFunction(() => document.getElementById('progress').value > 0 || window.zqcalcFirst);
    assert.ok(await page.evaluate(() => {
      const c = document.getElementById('screen');
      return c.getContext('2d').getImageData(0, 0, c.width, c.height).data.every((v, i) => i % 4 === 3 || v === 0);
    }), 'the canvas is blank');
    release();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
    assert.equal((await state(page)).memory, '5.');
    await page.close();
  });
  test('comes before the rest of the glyphs, and waits for them where it needs one of them', async () => {
    const page = await browser.newPage({fresh: true});
    let release;
    const withheld = new Promise((r) => { release = r; });
    await page.raw.route('**/glyphs.data', async (route) => { await withheld; await route.continue(); });
    await page.goto(browser.base);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
    const within = (ms, what) => page.evaluate(([ms, what]) => Promise.race([
      what === 'drawn' ? window.zqcalc.firstDraw : window.zqcalc.pixels().then(() => true),
      new Promise((r) => setTimeout(() => r(null), ms))]), [ms, what]);
    // The first picture's glyphs came with the program.
    assert.notEqual(await within(2000, 'drawn'), null);
    // A label of kanji the program did not bring: that run's picture waits
    // (the canvas keeps the last run's last frame, the screen given back,
    // not the calculator with blank labels).
    // The canvas against the one kept by the last call: the share of its
    // bytes that changed.
    const changed = () => page.evaluate(() => {
      const c = document.getElementById('screen');
      const now = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const last = window.keptCanvas || new Uint8ClampedArray(now.length);
      window.keptCanvas = now;
      let n = 0;
      for (let i = 0; i < now.length; i++) if (now[i] !== last[i]) n++;
      return n / now.length;
    });
    const def = 'zqcalc_F1 \x8a\xbf\x8e\x9a E*3\r\n';  // 漢字
    await loadDefinition(page, 'ZQ.def', def);
    await changed();
    assert.equal(await within(500, 'pixels'), null);
    assert.equal(await changed(), 0);
    release();
    assert.equal(await within(10000, 'pixels'), true);
    await settle(page);
    assert.ok(await changed() > 0.25);
    assert.equal(await differingPixels(page, nativeRun('', {env: {ZQDEF: definitionDir(def)}}).png), 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('pointer, clipboard and readers', () => {
  test('taps on the buttons type their keys, found by their accessible names', async () => {
    const page = await browser.page();
    for (const name of ['1', '2', '＋, adds', '3', '＝, equals']) {
      await page.getByRole('button', {name, exact: true}).click();
    }
    await settle(page);
    assert.equal((await state(page)).display, '15.');
    // The accessibility tree holds the buttons and the display's live region.
    const tree = await page.locator('main').ariaSnapshot();
    assert.match(tree, /button "AC, all clear"/);
    assert.match(tree, /button "F1 税込, price with tax"/);
    assert.match(tree, /status: equals 15/);
    await page.evaluate(() => window.zqcalc.type('9999999999*9='));  // beyond ten digits
    assert.match(await page.locator('main').ariaSnapshot(), /status: Error/);
    await page.close();
  });

  test('Ctrl+V types the digits and operators of the clipboard, Ctrl+C copies the display', async () => {
    const page = await browser.page();
    await page.evaluate(() => navigator.clipboard.writeText('1,234 × 2 =\n'));
    await page.keyboard.press('Control+V');
    await page.waitForFunction(() => window.zqcalc.state().display !== '0.');
    await settle(page);
    assert.equal((await state(page)).display, '2468.');
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.keyboard.press('Control+C');
    await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== '');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '2468');
    await page.close();
  });
});

describe('the page', () => {
  test("keeps the browser's own keys from it and shows the whole screen at a whole scale", async () => {
    const page = await browser.page();
    await page.evaluate(() => {
      window.kept = [];
      document.addEventListener('keydown', (e) => window.kept.push(e.defaultPrevented));
    });
    for (const key of ['F1', 'F3', 'F5', 'Backspace']) await page.keyboard.press(key);
    await settle(page);
    assert.deepEqual(await page.evaluate(() => window.kept), [true, true, true, true]);
    await page.click('#whole');
    for (const [width, height, aspect] of [[1400, 1000, false], [1400, 1000, true], [700, 600, false], [2000, 1300, true]]) {
      await page.setViewportSize({width, height});
      if (aspect !== (await page.isChecked('#aspect'))) await page.click('#aspect');
      // The view is half a device pixel larger than the picture.
      const box = await page.locator('#view').boundingBox();
      const scale = Math.floor(box.width) / 640;
      assert.ok(Number.isInteger(scale) && scale >= 1, `scale ${scale} at ${width} x ${height}`);
      assert.equal(Math.floor(box.height), scale * (aspect ? 480 : 400));
      assert.ok(box.width <= width && box.y + box.height <= height, `${width} x ${height}`);
      assert.ok(2 * box.width > width - 640 || 2 * box.height > height, 'the largest scale');
    }
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering), 'pixelated');
    await page.close();
  });
  test('a tool clicked or a definition file chosen leaves the keys, Enter too, to the calculator', async () => {
    const page = await browser.page();
    const shipped = readFileSync(join(root, 'calculator/zqcalc.def'));
    for (const id of ['shipped', 'esc', 'save', 'copy', 'copy-link', 'files-label']) {
      if (id === 'files-label') {
        const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(`#${id}`)]);
        await chooser.setFiles({name: 'zqcalc.def', mimeType: 'text/plain', buffer: shipped});
        await page.waitForFunction(() => /loaded as/.test(document.getElementById('message').textContent));
      } else {
        await page.click(`#${id}`);
      }
      await typeKeys(page, '12+3{RET}');
      assert.equal((await state(page)).display, '15.', id);
    }
    await page.click('#shipped');
    await page.close();
  });
});

describe('sound', () => {
  test('the key click of B+ sounds through Web Audio, and not when muted', async () => {
    const page = await browser.page();
    await loadDefinition(page, 'ZQ.def', 'B+\r\n');
    await page.evaluate(() => {
      window.sounded = 0;
      const set = AudioParam.prototype.setValueAtTime;
      AudioParam.prototype.setValueAtTime = function (v, t) {
        if (v > 0) window.sounded++;
        return set.call(this, v, t);
      };
    });
    await typeKeys(page, '12');
    await page.waitForFunction(() => window.sounded >= 2);
    await page.check('#mute');
    const before = await page.evaluate(() => window.sounded);
    await typeKeys(page, '34');
    assert.equal(await page.evaluate(() => window.sounded), before);
    await page.click('#shipped');
    await page.close();
  });
});

describe('runs', () => {
  test('ended by the page, a key starts the calculator again and is typed into it; a tap starts it', async () => {
    const page = await browser.page();
    await typeKeys(page, '12+3=');
    await page.evaluate(() => window.zqcalc.end());
    assert.equal(await page.locator('#ended').isVisible(), true);
    assert.equal((await state(page)).display, '15.');
    await page.keyboard.press('7');
    await settle(page);
    assert.equal(await page.locator('#ended').isHidden(), true);
    assert.deepEqual(await state(page), nativeRun('7').state);
    await page.evaluate(() => window.zqcalc.end());
    await page.locator('#ended').click();
    await settle(page);
    await typeKeys(page, '4*4=');
    assert.equal((await state(page)).display, '16.');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a definition file of the user is used, kept after a reload, and given up for the shipped one', async () => {
    const page = await browser.page();
    // Dropped onto the page.
    const dropped = await page.evaluateHandle(() => {
      const dt = new DataTransfer();
      dt.items.add(new File(['zqcalc_F1 TRI  E*3\r\n'], 'zqcalc.def', {type: 'text/plain'}));
      return dt;
    });
    await page.dispatchEvent('#screen', 'drop', {dataTransfer: dropped});
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    await settle(page);
    await typeKeys(page, '5{F1}');
    assert.equal((await state(page)).display, '15');
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
    await typeKeys(page, '7{F1}');
    assert.equal((await state(page)).display, '21');
    // Keys typed at once after the click go to the new run.
    await page.click('#shipped');
    await typeKeys(page, '2000{F1}');
    assert.deepEqual(await state(page), nativeRun('2000{F1}').state);
    // A file that is no text: a message, and what the frame makes of it, as
    // the native program does with the same file.
    const bad = 'zqcalc_F1 \x00\x01\xff\x80 E*\r\nSAVER_TIME \x00\r\n';
    await loadDefinition(page, 'ZQ.def', bad);
    assert.match(await page.locator('#message').textContent(), /not a text file/);
    await typeKeys(page, '5{F1}');
    const want = nativeRun('5{F1}', {env: {ZQDEF: definitionDir(bad)}});
    assert.deepEqual(await state(page), want.state);
    assert.equal(await differingPixels(page, want.png), 0);
    assert.deepEqual(page.errors, []);
    await page.click('#shipped');
    await page.close();
  });

  test('a link with keys and args reproduces its calculation', async () => {
    const query = `?keys=${encodeURIComponent('12*3={UP}')}&args=${encodeURIComponent('/X=20')}`;
    const page = await browser.page(query);
    assert.deepEqual(await state(page), nativeRun('12*3={UP}', {args: ['/X=20']}).state);
    // "Copy link" gives a link to what was typed since.
    await typeKeys(page, '+4=');
    const link = await page.evaluate(() => window.zqcalc.link());
    const again = await browser.page(link.slice(browser.base.length));
    assert.deepEqual(await state(again), await state(page));
    await again.close();
    await page.close();
    // A link with a bad script says so and types nothing of it.
    for (const [keys, fault] of [['12{PLUS}3', /unknown key name \{PLUS\}/],
      ['12\x003+4=', /character 3: no key types the control character 00h/],
      ['12\x013+4=', /character 3: no key types the control character 01h/]]) {
      const bad = await browser.page(`?keys=${encodeURIComponent(keys)}`);
      await bad.waitForFunction(() => !document.getElementById('message').hidden);
      assert.match(await bad.locator('#message').textContent(), fault);
      assert.deepEqual(await state(bad), nativeRun('').state);
      assert.doesNotMatch(await bad.evaluate(() => window.zqcalc.link()), /keys=/);
      await bad.close();
    }
  });

  test('a bad key script is refused with its fault, and nothing of it is typed', async () => {
    const page = await browser.page();
    for (const [script, want] of [['1{NOPE}', /unknown key name \{NOPE\}/], ['1\x002', /control character 00h/]]) {
      const fault = await page.evaluate((s) => window.zqcalc.type(s).then(() => '', (e) => e.message), script);
      assert.match(fault, want);
    }
    await settle(page);
    assert.equal((await state(page)).display, '0.');
    await page.close();
  });
});

// The main thread's busy share is a figure of web/bench.mjs (a machine under
// load moves it); here only that nothing wakes the program.
test('an idle page without a saver never wakes', async () => {
  const page = await browser.page();
  await typeKeys(page, '12+3=');
  const {wakeUps} = await idleCost(page, 5000);
  assert.equal(wakeUps, 0, 'the program woke in its key wait with no key and no deadline');
  await page.close();
});

describe('the paper tape', () => {
  // A line of the tape: the number right-aligned in 17 columns, a blank, the mark.
  const L = (number, mark) => `${number.padStart(17)} ${mark}`;
  const rule = (name) => `${'-'.repeat(17)} ${name}`;
  // Each script on a fresh run of the calculator, and the lines it adds;
  // the tape of the visit goes on across the runs.
  const runs = [
    ['12+3=*2=', [L('12', '+'), L('3', '='), L('15', '✱'), L('15', '×'), L('2', '='), L('30', '✱')]],
    ['2+3===', [L('2', '+'), L('3', '='), L('5', '✱'), L('3', 'K+'), L('8', '✱'), L('3', 'K+'), L('11', '✱')]],
    ['2+3{ROLLUP}1{ROLLDOWN}{INS}{DEL}', [L('2', '+'), L('3', '='), L('5', 'M+'), L('1', 'M−'), L('4', 'RM'), L('4', 'CM')]],
    ['10{F4}2000{F3}{F5}', [L('10', 'T='), L('2000', '税額'), L('200', '✱'), L('10', 'T')]],
    ['0-4~{HOME}', [L('0', '−'), L('4', '=√'), L('2', 'E'), rule('AC')]],
    ['5.5{RIGHT}{DOWN}', []],
  ];
  const panelText = (page) => page.locator('#tape').textContent();

  test('shows each calculation beside the screen, copies it whole, and is kept across a reload until cleared', async () => {
    const page = await browser.page();
    await page.click('#clear-tape');  // the lines other tests left
    const want = [];
    for (const [script, lines] of runs) {
      await page.evaluate((s) => window.zqcalc.type(s), script);
      want.push(...lines);
      assert.deepEqual(await page.evaluate(() => window.zqcalc.tape()), want, script);
      await page.evaluate(() => window.zqcalc.type('{ESC}'));
    }
    // Keys typed on the keyboard and taps print too.
    await page.keyboard.press('x');
    await typeKeys(page, '7*6');
    await page.getByRole('button', {name: '＝, equals', exact: true}).click();
    await settle(page);
    want.push(L('7', '×'), L('6', '='), L('42', '✱'));
    assert.equal(await panelText(page), want.map((l) => l + '\n').join(''));

    // Beside the calculator, down to the foot of the page, scrolled to the newest line.
    const screen = await page.locator('#view').boundingBox();
    const panel = await page.locator('#tape-panel').boundingBox();
    assert.ok(panel.x >= screen.x + screen.width && panel.y >= screen.y && panel.y + panel.height <= 1000
      && panel.y + panel.height >= screen.y + screen.height,
      `the panel at ${JSON.stringify(panel)}, the calculator at ${JSON.stringify(screen)}`);
    await page.setViewportSize({width: 1400, height: 500});
    await page.waitForFunction(() => {
      const t = document.getElementById('tape');
      return t.scrollHeight > t.clientHeight && t.scrollTop + t.clientHeight >= t.scrollHeight - 1;
    });

    // "Copy tape" copies every line; a selection of the tape copies as
    // selected, not the display.
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.click('#copy-tape');
    await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== '');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), want.map((l) => l + '\n').join(''));
    assert.notEqual(await page.evaluate(() => getComputedStyle(document.getElementById('tape')).userSelect), 'none');
    await page.evaluate(() => {
      const tape = document.getElementById('tape');
      const range = document.createRange();
      range.setStart(tape.firstChild, 0);
      range.setEnd(tape.firstChild, tape.firstChild.length);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    });
    await page.keyboard.press('Control+C');
    await page.waitForFunction(async () => (await navigator.clipboard.readText()).startsWith(' '));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), want[0] + '\n');

    // Kept in the browser's storage for the next visit; "Clear tape" clears it there too.
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
    assert.deepEqual(await page.evaluate(() => window.zqcalc.tape()), want);
    assert.equal(await panelText(page), want.map((l) => l + '\n').join(''));
    await page.click('#clear-tape');
    assert.equal(await panelText(page), '');
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
    assert.deepEqual(await page.evaluate(() => window.zqcalc.tape()), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('two tabs keep every line of both in the storage, each chain whole', async () => {
    const a = await browser.page();
    await a.click('#clear-tape');
    const b = await browser.page();
    const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('zqcalc.tape') || '[]'));
    const storedHolds = (page, line) => page.waitForFunction(
      (l) => (JSON.parse(localStorage.getItem('zqcalc.tape') || '[]')).includes(l), line);
    // A's chain begun before B's and ended after it.
    await a.evaluate((s) => window.zqcalc.type(s), '5+');
    await new Promise((r) => setTimeout(r, 400));  // past the tape's save
    await b.evaluate((s) => window.zqcalc.type(s), '7+8=');
    await storedHolds(b, L('15', '✱'));
    await a.evaluate((s) => window.zqcalc.type(s), '6=');
    await storedHolds(a, L('11', '✱'));
    const both = [L('7', '+'), L('8', '='), L('15', '✱'), L('5', '+'), L('6', '='), L('11', '✱')];
    assert.deepEqual(await stored(a), both);
    // A tab left with its chain open keeps it too.
    await b.evaluate((s) => window.zqcalc.type(s), '2*');
    await b.close();
    const c = await browser.page();
    assert.deepEqual(await c.evaluate(() => window.zqcalc.tape()), [...both, L('2', '×')]);
    await c.click('#clear-tape');
    await c.close();
    await a.close();
  });
});
