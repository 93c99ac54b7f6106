// The formula-key editor in both browsers: each row read as typed by the
// program's formula reader (the words and example --check-def gives), a
// broken formula saying why, labels over 4 Shift-JIS bytes and characters
// without a Shift-JIS form refused as typed, keys and Escape in the editor
// left to it; saving writes a definition file --check-def passes (F1 before
// F10, no key blank, the file's other lines kept), which the calculator
// uses at once and after a reload, with its rate kept, and where a ZQ.def
// of the user's gives a key first, says so; "Shipped definitions" brings
// the shipped keys back.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {eachBrowser, native} from './browser.mjs';

const state = (page) => page.evaluate(() => window.zqcalc.state());
const value = (page, id) => page.evaluate((i) => document.getElementById(i).value, id);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);

// --check-def on `bytes` as a zqcalc.def: {status, stdout}.
function checkDef(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'zqcalc-editor-'));
  try {
    writeFileSync(join(dir, 'zqcalc.def'), bytes);
    return spawnSync(native, ['--check-def', join(dir, 'zqcalc.def')], {encoding: 'utf8'});
  } finally {
    rmSync(dir, {recursive: true});
  }
}

async function openEditor(page) {
  await page.click('#edit-keys');
  await page.waitForFunction(() => document.getElementById('editor').open);
}

// Replaces the field's text by typing `keys` into it.
async function retype(page, id, keys) {
  await page.click(`#${id}`);
  await page.evaluate((i) => document.getElementById(i).select(), id);
  await page.keyboard.press('Backspace');
  await page.keyboard.type(keys);
}

// What the page's next download holds: {name, text}.
async function nextDownload(page, click) {
  await page.evaluate(() => {
    window.downloaded = null;
    HTMLAnchorElement.prototype.click = function () {
      fetch(this.href).then((r) => r.text()).then((t) => { window.downloaded = {name: this.download, text: t}; });
    };
  });
  await click();
  await page.waitForFunction(() => window.downloaded);
  return page.evaluate(() => window.downloaded);
}

eachBrowser((browser) => {
  test('the editor reads each formula as typed as --check-def does, says why one cannot be read, refuses what a '
    + 'label cannot hold, and leaves the calculator alone', async () => {
    const page = await browser.page();
    await page.evaluate(() => window.zqcalc.type('12+'));
    const before = await state(page);
    await openEditor(page);
    assert.equal(await value(page, 'editor-label-1'), '税込');
    assert.equal(await value(page, 'editor-formula-1'), 'E*(100+T)/100');

    // The reading and the example of the program's report on the same key.
    await retype(page, 'editor-label-2', 'Half');
    await retype(page, 'editor-formula-2', 'E/2');
    const report = checkDef('zqcalc_F2 Half E/2\r\n').stdout;
    const lines = report.split('\n');
    const at = lines.findIndex((l) => l.startsWith('  F2 '));
    assert.equal(await text(page, 'editor-reading-2'), lines.slice(at + 1, at + 3).map((l) => l.trim()).join('\n'));
    assert.match(await text(page, 'editor-reading-2'), /÷ 2\nexample: 1000 → 500$/);
    assert.equal(await page.evaluate(() => document.getElementById('editor-formula-2').getAttribute('aria-invalid')), 'false');

    // A formula that cannot be read says why, in the reader's words, tied to the field.
    await retype(page, 'editor-formula-2', 'E*(');
    assert.match(await text(page, 'editor-note-2'), /cannot be read: it is not a whole formula \(a syntax error\)/);
    assert.deepEqual(await page.evaluate(() => {
      const f = document.getElementById('editor-formula-2');
      return [f.getAttribute('aria-invalid'), f.getAttribute('aria-describedby').split(' ').includes('editor-note-2')];
    }), ['true', true]);

    // Over 4 bytes, or without a Shift-JIS form: not taken.
    await retype(page, 'editor-label-3', 'ABCDE');
    assert.equal(await value(page, 'editor-label-3'), 'ABCD');
    assert.match(await text(page, 'editor-note-3'), /at most 4 bytes .*“ABCDE” would take 5/);
    await retype(page, 'editor-label-3', '半分');
    await page.keyboard.type('x');
    assert.equal(await value(page, 'editor-label-3'), '半分');
    await retype(page, 'editor-label-4', 'A😀');
    assert.equal(await value(page, 'editor-label-4'), 'A');
    // (Firefox's driver types the two halves of the emoji one at a time.)
    assert.match(await text(page, 'editor-note-4'), /“(😀|\ufffd)” has no Shift-JIS form/);

    // Not saved while a row cannot be; the keys typed and Escape were the editor's.
    await page.click('#editor-save');
    assert.match(await text(page, 'editor-status'), /Not saved: F2 cannot/);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('editor').open);
    assert.deepEqual(await state(page), before);
    assert.equal(await page.evaluate(() => localStorage.getItem('zqcalc.files')), null);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('saving writes a definition file --check-def passes, with the loaded file\'s other lines; the calculator '
    + 'uses it at once and after a reload, its rate kept; "Shipped definitions" brings the shipped keys back', async () => {
    const page = await browser.page('', {fresh: true});  // its files kept in a context of its own
    await page.evaluate(() => window.zqcalc.type('7{F4}5{ROLLUP}'));  // a rate of 7 %, 5 in the memory
    // A file with the traps: F1 read from F10's line, F2 to F9 blank.
    await page.setInputFiles('#files', {name: 'zqcalc.def', mimeType: 'text/plain',
      buffer: Buffer.from('; my keys\r\nzqcalc_F10 Half E/2 ; half of it\r\nzqcalc_CE BS\r\n')});
    await page.waitForFunction(() => !document.getElementById('def-report').hidden);
    await openEditor(page);
    assert.match(await text(page, 'editor-source'), /your zqcalc\.def .*other lines \(2\)/);
    await page.click('#editor-save');
    assert.match(await text(page, 'editor-status'), /F2, F3, F4, F5, F6, F7, F8, F9 cannot/);
    await retype(page, 'editor-label-1', '3倍');
    await retype(page, 'editor-formula-1', 'E*3');
    for (let n = 2; n <= 9; n++) {
      await retype(page, `editor-label-${n}`, n === 4 ? 'RATE' : `K${n}`);
      await retype(page, `editor-formula-${n}`, n === 4 ? '$T' : `E+${n}`);
    }
    await page.click('#editor-save');
    await page.waitForFunction(() => /Saved/.test(document.getElementById('editor-status').textContent));
    const saved = await nextDownload(page, () => page.click('#editor-download'));
    assert.equal(saved.name, 'zqcalc.def');
    const checked = checkDef(saved.text);
    assert.equal(checked.status, 0, checked.stdout);
    assert.match(saved.text, /^; my keys\r\n; half of it\r\nzqcalc_F1 3倍  E\*3\r\n.*zqcalc_F10 Half E\/2\r\nzqcalc_CE BS\r\n$/s);
    await page.keyboard.press('Escape');

    // In use, with the rate and the memory of the runs before; and after a reload.
    await page.waitForFunction(() => !document.getElementById('editor').open);
    await page.keyboard.type('1000');
    await page.keyboard.press('F1');
    await page.evaluate(() => window.zqcalc.type(''));
    assert.deepEqual(await state(page).then(({display, tax, memory}) => ({display, tax, memory})),
      {display: '3000', tax: 7, memory: '5.'});
    await page.reload();
    await page.ready();
    await page.evaluate(() => window.zqcalc.type('1000{F10}'));
    assert.equal((await state(page)).display, '500');
    await openEditor(page);
    assert.equal(await value(page, 'editor-label-1'), '3倍');

    await page.click('#editor-shipped');
    await page.waitForFunction(() => document.getElementById('editor-label-1').value === '税込');
    assert.equal(await page.evaluate(() => localStorage.getItem('zqcalc.files')), null);
    await page.click('#editor-close');
    await page.evaluate(() => window.zqcalc.type('1000{F1}'));
    assert.deepEqual([(await state(page)).display, (await state(page)).tax], ['1070', 7]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a key a ZQ.def of the user\'s gives, which the calculator reads first, is said to stay as that file gives it', async () => {
    const page = await browser.page('', {fresh: true});
    await page.setInputFiles('#files', {name: 'ZQ.def', mimeType: 'text/plain', buffer: Buffer.from('zqcalc_F2 ZQ   E*9\r\n')});
    await page.waitForFunction(() => !document.getElementById('def-report').hidden);
    await openEditor(page);
    assert.equal(await value(page, 'editor-label-2'), 'ZQ');
    await retype(page, 'editor-formula-2', 'E*8');
    await retype(page, 'editor-formula-3', 'E*7');
    await page.click('#editor-save');
    await page.waitForFunction(() => /Saved/.test(document.getElementById('editor-status').textContent));
    assert.match(await text(page, 'editor-status'), /F2 stay as your ZQ\.def gives them/);
    assert.equal(await value(page, 'editor-formula-3'), 'E*7');
    await page.click('#editor-shipped');
    await page.waitForFunction(() => document.getElementById('editor-label-2').value === '税抜');
    await page.close();
  });
});
