// The page works alike in Chromium and Firefox: keys and touch taps give the
// native program's state and picture.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {eachBrowser, nativeRun, startAfresh} from './browser.mjs';

const settle = (page) => page.evaluate(() => window.zqcalc.type(''));

eachBrowser((browser) => {
  test('keys typed on the keyboard give the native state and picture', async () => {
    const page = await browser.page();
    for (const script of ['12+3=', '1/3=', '2000{F1}']) {
      for (const m of script.matchAll(/\{(F\d+)\}|(.)/g)) {
        if (m[1]) await page.keyboard.press(m[1]);
        else await page.keyboard.type(m[2]);
      }
      await settle(page);
      const want = nativeRun(script);
      assert.deepEqual(await page.evaluate(() => window.zqcalc.state()), want.state, script);
      await startAfresh(page);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('ESC ends the calculator and the page starts it again at once, the next key typed into it', async () => {
    const page = await browser.page();
    const state = () => page.evaluate(() => window.zqcalc.state());
    await page.keyboard.type('12+3=');
    await page.keyboard.press('Escape');
    await page.keyboard.type('7');
    await settle(page);
    assert.equal(await page.isVisible('#ended'), false);
    assert.deepEqual(await state(), nativeRun('7').state);
    // The page's control does the same; it is not the first of the tools.
    assert.notEqual(await page.evaluate(() => document.querySelector('#tools > *').id), 'esc');
    // Clicked, it leaves the keys to the calculator: Enter computes, not presses it again.
    await page.click('#esc');
    await page.keyboard.type('4+3');
    await page.keyboard.press('Enter');
    await settle(page);
    assert.deepEqual(await state(), nativeRun('4+3{RET}').state);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the tax rate and the memory stay across ESC and a reload; AC clears the memory; damaged, they are passed over', async () => {
    const page = await browser.page('', {fresh: true});  // its reloads in a context of its own
    const kept = async () => {
      const {tax, memory} = await page.evaluate(() => window.zqcalc.state());
      return {tax, memory};
    };
    await page.evaluate(() => window.zqcalc.type('10{F4}5{ROLLUP}'));
    await page.keyboard.press('Escape');
    await settle(page);
    assert.deepEqual(await kept(), {tax: 10, memory: '5.'}, 'after ESC');
    await page.reload();
    await page.ready();
    assert.deepEqual(await kept(), {tax: 10, memory: '5.'}, 'after a reload');
    await page.evaluate(() => window.zqcalc.type('{HOME}{ESC}'));
    assert.deepEqual(await kept(), {tax: 10, memory: '0.'}, 'after AC');
    await page.evaluate(() => localStorage.setItem('zqcalc.values', 'tax ten\nmemory 5.\n'));
    await page.reload();
    await page.ready();
    assert.deepEqual(await kept(), {tax: 3, memory: '0.'}, 'damaged');
    assert.match(await page.textContent('#message'), /damaged/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the browser keeps the keys the calculator and the page have no use for', async () => {
    const page = await browser.page();
    const cancelled = (init) => page.evaluate((i) => {
      const e = new KeyboardEvent('keydown', {...i, bubbles: true, cancelable: true});
      document.getElementById('screen').dispatchEvent(e);
      return e.defaultPrevented;
    }, init);
    for (const [init, want] of [
      [{key: 'Escape', code: 'Escape'}, true],
      [{key: 'r', code: 'KeyR', ctrlKey: true}, false], [{key: 'f', code: 'KeyF', ctrlKey: true}, false],
      [{key: 'p', code: 'KeyP', ctrlKey: true}, false], [{key: 's', code: 'KeyS', ctrlKey: true}, false],
      [{key: 'F11', code: 'F11'}, false], [{key: 'F12', code: 'F12'}, false],
      [{key: 'ArrowLeft', code: 'ArrowLeft', altKey: true}, false],
      [{key: '5', code: 'Digit5'}, true], [{key: 'Backspace', code: 'Backspace'}, true],
      [{key: 'F5', code: 'F5'}, true],  // formula key 5 of the shipped file
      [{key: 'ArrowRight', code: 'ArrowRight'}, true],
    ]) {
      assert.equal(await cancelled(init), want, JSON.stringify(init));
      await settle(page);
    }
    // Alt+Left did not move the calculator's window; Right did.
    assert.equal((await page.evaluate(() => window.zqcalc.state())).x, 18);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('"Undo clear" brings back the tape "Clear tape" took, before the lines since, and keeps it', async () => {
    const page = await browser.page('', {fresh: true});
    await page.evaluate(() => window.zqcalc.type('12+3='));
    const before = await page.evaluate(() => window.zqcalc.tape());
    assert.ok(before.length >= 3);
    assert.equal(await page.isVisible('#undo-clear-tape'), false);
    await page.click('#clear-tape');
    await page.evaluate(() => window.zqcalc.type('2*3='));
    const since = await page.evaluate(() => window.zqcalc.tape());
    await page.click('#undo-clear-tape');
    assert.deepEqual(await page.evaluate(() => window.zqcalc.tape()), [...before, ...since]);
    assert.equal(await page.isVisible('#undo-clear-tape'), false);
    await page.reload();
    await page.ready();
    assert.deepEqual(await page.evaluate(() => window.zqcalc.tape()), [...before, ...since]);
    await page.click('#clear-tape');
    await page.close();
  });

  test('touch taps on the buttons type their keys', async () => {
    const page = await browser.page('', {touch: true, width: 390, height: 844});
    await page.evaluate(() => {
      window.touches = 0;
      document.addEventListener('touchstart', () => window.touches++, {capture: true});
    });
    // 7 × 6 =, by the buttons' places in the calculator's table.
    for (const button of [7, 23, 6, 25]) await page.tap(`#buttons button[data-button="${button}"]`);
    await settle(page);
    assert.equal((await page.evaluate(() => window.zqcalc.state())).display, '42.');
    assert.equal(await page.evaluate(() => window.touches), 4, 'each tap is a touch event');
    await page.close();
  });
});
