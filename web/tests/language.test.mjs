// The page in English and in Japanese: the browser's languages choose, the
// switch changes it everywhere at once and is kept; Japanese text inside an
// English page is marked as Japanese; the program's words (the help, the
// buttons' names, what the live region says) come in the page's language.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {eachBrowser} from './browser.mjs';

// The switch set to `lang`, once the page is in it (its words may have to come first).
const useLanguage = async (page, lang) => {
  await page.evaluate((l) => {
    const s = document.getElementById('language');
    s.value = l;
    s.dispatchEvent(new Event('change'));
  }, lang);
  await page.waitForFunction((l) => document.documentElement.lang === l, lang);
};

const texts = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  about: document.getElementById('about').textContent,
  copyLink: document.getElementById('copy-link').textContent,
  f1: document.querySelector('#buttons [data-button="27"]').textContent,
  markedJapanese: [...document.querySelectorAll('#buttons [lang="ja"]')].map((e) => e.textContent),
}));

eachBrowser((browser) => {
  test('English: Japanese labels marked as Japanese, the live region says what a key did', async () => {
    const page = await browser.page();
    const t = await texts(page);
    assert.equal(t.lang, 'en');
    assert.equal(t.f1, 'F1 税込, price with tax');
    for (const label of ['税込', '税率', '二乗', '＋', '－']) assert.ok(t.markedJapanese.includes(label), label);
    // The buttons in the order they are seen: the top row from the left.
    const order = await page.evaluate(() => [...document.querySelectorAll('#buttons .key')].slice(0, 8).map((k) => k.textContent));
    assert.deepEqual(order, ['F1 税込, price with tax', 'F6 √, square root', 'RM, memory recall', 'CM, memory clear',
      'AC, all clear', 'CE, clear entry', '－, subtracts', '÷, divides']);
    const live = async (script) => {
      await page.evaluate((s) => window.zqcalc.type(s), script);
      return page.evaluate(() => document.getElementById('live').textContent);
    };
    assert.equal(await live('12'), '12');
    assert.equal(await live('+'), 'plus');  // the display not said again
    assert.equal(await live('2*'), '14, times');  // a chain's result, then the operator
    assert.equal(await live('3='), 'equals 42');
    assert.equal(await live('{ROLLUP}'), 'memory plus: the memory holds 42');
    assert.equal(await live('5{F4}'), 'tax rate set to 5 %');
    assert.equal(await live('{F5}'), 'the tax rate is 5 %');
    assert.equal(await live('9999999999*9='), 'Error. AC or CE clears it.');
    // Every Japanese text of the page inside lang="ja": the buttons, the
    // tape's labels, the help.
    await live('{HOME}2000{F1}');
    await page.click('#help-open');
    await page.waitForFunction(() => document.getElementById('help').open);
    const unmarked = await page.evaluate(() => {
      const out = [];
      const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let n; (n = walk.nextNode());) {
        if (n.parentElement.closest('noscript')) continue;  // not shown while scripts run
        if (/[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]/.test(n.textContent) && !n.parentElement.closest('[lang="ja"]')) {
          out.push(n.textContent.trim().slice(0, 40));
        }
      }
      return out;
    });
    assert.deepEqual(unmarked, []);
    assert.ok(await page.evaluate(() => [...document.querySelectorAll('#tape [lang="ja"]')].some((e) => e.textContent === '税込')));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Japanese: chosen by the switch, everywhere at once, and kept after a reload', async () => {
    const page = await browser.page();
    await useLanguage(page, 'ja');
    let t = await texts(page);
    assert.equal(t.lang, 'ja');
    assert.equal(t.about, 'PC-9801 の電卓です。キーボードで入力するか、電卓のキーをタップしてください。');
    assert.equal(t.f1, 'F1 税込、税込み価格');
    await page.evaluate(() => window.zqcalc.type('12+3='));
    assert.equal(await page.evaluate(() => document.getElementById('live').textContent), 'イコール 15');
    await page.click('#help-open');
    await page.waitForFunction(() => document.getElementById('help').open);
    const help = await page.evaluate(() => document.getElementById('help').textContent);
    assert.match(help, /税込み価格：表示中の数 × \(100 \+ 税率\) ÷ 100。例：1000 → 1030（税率 3 %）/);
    assert.match(help, /現在の税率は 3 % です/);
    assert.match(help, /「リンクをコピー」/);
    await page.click('#help-close');
    await page.click('#copy-link');
    await page.waitForFunction(() => /リンクをコピーしました|コピーを許可していません/.test(document.getElementById('message').textContent));
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
    t = await texts(page);
    assert.equal(t.lang, 'ja');
    assert.equal(t.copyLink, 'リンクをコピー');
    await useLanguage(page, 'en');
    assert.equal((await texts(page)).copyLink, 'Copy link');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
