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
  test('axe-core finds no violation on the page, at start and once the calculator has ended', async () => {
    for (const [width, height] of [[1280, 800], [390, 844]]) {
      const page = await browser.page('', {width, height});
      assert.deepEqual(await violations(page), [], `at start, ${width} x ${height}`);
      await page.evaluate(() => window.zqcalc.type('12+3={ESC}'));
      assert.deepEqual(await violations(page), [], `ended, ${width} x ${height}`);
      await page.close();
    }
  });
});
