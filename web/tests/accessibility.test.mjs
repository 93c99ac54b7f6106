// The page through axe-core's rules (WCAG 2.x A and AA, and best practice):
// no violation, in each browser, at start and in the states a user meets.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {test} from 'node:test';
import {eachBrowser} from './browser.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's violations on the page as it is now, one line each.
async function violations(page) {
  return page.evaluate(async (source) => {
    if (!window.axe) (0, eval)(source);
    const result = await window.axe.run(document, {resultTypes: ['violations']});
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, axeSource);
}

eachBrowser((browser) => {
  test('axe-core finds no violation on the page, at start, with the help, the editor, the tape and the whole screen, and ended, '
    + 'in English and in Japanese', async () => {
    for (const [lang, width, height] of [['en', 1280, 800], ['en', 390, 844], ['ja', 1280, 800], ['ja', 390, 844]]) {
      const page = await browser.page('', {width, height});
      await page.evaluate((l) => {
        const s = document.getElementById('language');
        s.value = l;
        s.dispatchEvent(new Event('change'));
      }, lang);
      const where = `${lang}, ${width} x ${height}`;
      assert.deepEqual(await violations(page), [], `at start, ${where}`);
      await page.evaluate(() => window.zqcalc.type('12+3='));
      await page.click('#help-open');
      await page.waitForFunction(() => document.getElementById('help').open);
      assert.deepEqual(await violations(page), [], `the help open, ${where}`);
      await page.click('#help-close');
      await page.waitForFunction(() => !document.getElementById('help').open);
      // The formula-key editor, with a formula it cannot read and a label refused.
      await page.click('#edit-keys');
      await page.waitForFunction(() => document.getElementById('editor').open);
      await page.click('#editor-formula-2');
      await page.keyboard.type('*(');
      await page.click('#editor-label-3');
      await page.keyboard.type('AB');
      assert.deepEqual(await violations(page), [], `the editor open, ${where}`);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.getElementById('editor').open);
      for (const control of ['#tape-toggle', '#whole']) {
        if (await page.isVisible(control)) {
          await page.click(control);
          assert.deepEqual(await violations(page), [], `after ${control}, ${where}`);
        }
      }
      await page.evaluate(() => window.zqcalc.end());
      assert.deepEqual(await violations(page), [], `ended, ${where}`);
      await page.evaluate(() => localStorage.removeItem('zqcalc-language'));
      await page.close();
    }
  });
});

// The colour of the page's pixel at (x, y) of the viewport, as drawn.
async function pixelAt(page, x, y) {
  const png = await page.screenshot({clip: {x, y, width: 1, height: 1}});
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(1, 1);
    c.getContext('2d').drawImage(image, 0, 0);
    return [...c.getContext('2d').getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, Buffer.from(png).toString('base64'));
}

eachBrowser((browser) => {
  test('the calculator in focus from the keyboard shows a ring over its picture; the page is dark', async () => {
    const page = await browser.page();
    const edge = await page.evaluate(() => {
      const r = document.getElementById('view').getBoundingClientRect();
      return {x: Math.floor(r.left) + 1, y: Math.floor(r.top + r.height / 2)};
    });
    // Away to the page's controls and back by the keyboard.
    await page.keyboard.press('Tab');
    assert.notDeepEqual(await pixelAt(page, edge.x, edge.y), [255, 255, 0], 'no ring while a control has the focus');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.deepEqual(await pixelAt(page, edge.x, edge.y), [255, 255, 0], 'the ring');
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), 'dark');
    await page.close();
  });
});
