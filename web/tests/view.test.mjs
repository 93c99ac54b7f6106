// The calculator view on phones and a laptop, in both browsers: everything
// within the viewport without scrolling, keys of at least 24 CSS px, each
// machine pixel on whole device pixels (the screenshot against the
// program's picture), real touch taps, the whole screen and the window
// followed as it moves.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {eachBrowser} from './browser.mjs';

const settle = (page) => page.evaluate(() => window.zqcalc.type(''));

// Boxes of what must be in sight, and what the page scrolls by.
function layout(page) {
  return page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect().toJSON();
    const seen = (e) => e.checkVisibility() && e.getClientRects().length > 0;
    const parts = ['#view', '#head button', '#tools > *', '#tape-panel', '#tape-toggle']
      .flatMap((s) => [...document.querySelectorAll(s)]).filter(seen).map((e) => ({id: e.id || e.textContent.trim(), ...box(e)}));
    const keys = [...document.querySelectorAll('#buttons .key')].map(box);
    return {
      width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
      scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
      parts, smallestKey: Math.min(...keys.map((k) => Math.min(k.width, k.height))), keys: keys.length,
      view: box(document.getElementById('view')),
      floating: document.getElementById('tape-panel').classList.contains('floating'),
    };
  });
}

function assertInSight(l, what) {
  assert.ok(l.scrollW <= l.width && l.scrollH <= l.height, `${what}: the page scrolls (${l.scrollW} x ${l.scrollH})`);
  for (const p of l.parts) {
    assert.ok(p.left >= 0 && p.top >= 0 && p.right <= l.width + 0.01 && p.bottom <= l.height + 0.01,
      `${what}: ${p.id} at ${Math.round(p.left)},${Math.round(p.top)}-${Math.round(p.right)},${Math.round(p.bottom)}`);
  }
}

// Device pixels of the view in a screenshot that differ from the machine
// pixel they show, when each machine pixel is n x n device pixels; and n.
// The picture may lie a device pixel off the view's box where the box is
// not on whole CSS pixels: the closest of those places counts.
async function unevenPixels(page, area) {
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  const shot = await page.screenshot();
  return page.evaluate(async ({b64, area}) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const c = new OffscreenCanvas(image.width, image.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const ratio = image.width / innerWidth;
    const v = document.getElementById('view').getBoundingClientRect();
    const x0 = Math.round(v.left * ratio), y0 = Math.round(v.top * ratio);
    const n = Math.floor(v.width * ratio) / area.w;  // the view is half a device pixel wider
    if (!Number.isInteger(n)) return {n, differing: -1};
    const w = area.w * n, h = area.h * n;
    const want = await window.zqcalc.pixels();
    let best = Infinity;
    for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1], [-1, 0], [0, -1], [-1, -1], [1, -1], [-1, 1]]) {
      const got = ctx.getImageData(x0 + dx, y0 + dy, w, h).data;
      let differing = 0;
      for (let y = 0; y < h && differing < best; y++) {
        for (let x = 0; x < w; x++) {
          const g = 4 * (y * w + x), m = 4 * ((area.y + Math.floor(y / n)) * 640 + area.x + Math.floor(x / n));
          if (got[g] !== want[m] || got[g + 1] !== want[m + 1] || got[g + 2] !== want[m + 2]) differing++;
        }
      }
      best = Math.min(best, differing);
      if (best === 0) break;
    }
    return {n, differing: best};
  }, {b64: Buffer.from(shot).toString('base64'), area});
}

const rectOf = (page) => page.evaluate(() => {
  const v = document.getElementById('view').getBoundingClientRect(), s = document.getElementById('stage').getBoundingClientRect();
  const k = s.width / 640;
  return {x: Math.round((v.left - s.left) / k), y: Math.round((v.top - s.top) / k), w: Math.floor(v.width / k), h: Math.floor(v.height / k)};
});

eachBrowser((browser, name) => {
  const sizes = [
    {width: 360, height: 640, touch: true, scale: 3},
    {width: 390, height: 844, touch: true, scale: 3},
    {width: 844, height: 390, touch: true, scale: 3},
    {width: 640, height: 360, touch: true, scale: 1},
    {width: 1280, height: 800, touch: false, scale: 1},
    // Whole device pixels would make the keys 20.6 px: larger, uneven pixels.
    {width: 360, height: 640, touch: true, scale: 2.625, uneven: true},
  ];
  for (const size of sizes) {
    const what = `${size.width} x ${size.height}${size.touch ? ' touch' : ''} at ${size.scale}x`;
    test(`${what}: the calculator in sight with the tools and the tape, sharp, its keys large enough`, async () => {
      const page = await browser.page('', size);
      const l = await layout(page);
      assertInSight(l, what);
      assert.equal(l.keys, 37, 'every button of the calculator');
      assert.ok(l.smallestKey >= 24, `${what}: keys of ${l.smallestKey} CSS px`);
      // The calculator's window alone, at whole device pixels per machine pixel.
      const area = await rectOf(page);
      assert.deepEqual([area.w, area.h], [339, 259]);
      if (!size.uneven) {
        const {n, differing} = await unevenPixels(page, area);
        assert.ok(Number.isInteger(n) && n >= 1, `${what}: ${n} device pixels per machine pixel`);
        assert.equal(differing, 0, `${what}: device pixels that are not their machine pixel`);
      }
      // The tape: in place, or a panel that opens within sight and closes.
      if (l.floating) {
        await (size.touch ? page.tap('#tape-toggle') : page.click('#tape-toggle'));
        const open = await layout(page);
        assert.ok(open.parts.some((p) => p.id === 'tape-panel'), 'the tape opens');
        assertInSight(open, `${what}, the tape open`);
        await (size.touch ? page.tap('#tape-close') : page.click('#tape-close'));
        assert.equal(await page.isVisible('#tape-panel'), false);
      } else {
        assert.ok(l.parts.find((p) => p.id === 'tape-panel').height >= 80, 'the tape has room');
      }
      if (size.touch) {
        await page.evaluate(() => {
          window.touches = 0;
          document.addEventListener('touchstart', () => window.touches++, {capture: true});
        });
        for (const button of [1, 22, 2, 25]) await page.tap(`#buttons button[data-button="${button}"]`);  // 1 + 2 =
        await settle(page);
        assert.equal((await page.evaluate(() => window.zqcalc.state())).display, '3.');
        assert.equal(await page.evaluate(() => window.touches), 4, 'each tap a touch event');
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('the whole screen by its control, and the calculator view following the window as it moves', async () => {
    const page = await browser.page('', {width: 1280, height: 800});
    await page.click('#whole');
    assert.deepEqual(await rectOf(page), {x: 0, y: 0, w: 640, h: 400});
    const whole = await unevenPixels(page, {x: 0, y: 0, w: 640, h: 400});
    assert.deepEqual(whole, {n: 1, differing: 0});
    assertInSight(await layout(page), 'the whole screen');
    // Back to the calculator, which moves up and left: the view goes with it.
    await page.click('#whole');
    const before = await rectOf(page);
    await page.evaluate(() => window.zqcalc.type('{UP}{UP}{LEFT}{LEFT}'));
    const after = await rectOf(page);
    assert.ok(after.x < before.x && after.y < before.y, `${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
    assert.deepEqual([after.w, after.h], [339, 259]);
    assert.deepEqual(await unevenPixels(page, after), {n: 2, differing: 0});
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the whole screen at 640 x 360 in sight; where the tape has no room, a panel that opens in sight and closes', async () => {
    const page = await browser.page('', {width: 640, height: 360, touch: true});
    await page.tap('#whole');
    assertInSight(await layout(page), 'the whole screen at 640 x 360');
    await page.tap('#whole');
    // Shorter, until the tools and three lines of tape have no room beside
    // the calculator (where depends on the browser's fonts).
    let l;
    for (const height of [330, 310, 290, 270]) {
      await page.setViewportSize({width: 600, height});
      await page.waitForFunction((h) => innerHeight === h && document.documentElement.scrollWidth <= 600, height);
      // The resize event, and the page's fit in it, come with the next frame.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      l = await layout(page);
      assertInSight(l, `600 x ${height}`);
      if (l.floating) break;
    }
    assert.equal(l.floating, true, 'the tape floats');
    await page.tap('#tape-toggle');
    const open = await layout(page);
    assert.ok(open.parts.some((p) => p.id === 'tape-panel'), 'the tape opens');
    assertInSight(open, 'the tape open');
    await page.tap('#tape-close');
    assert.equal(await page.isVisible('#tape-panel'), false);
    await page.close();
  });

  // Firefox may paint before the page's first module runs, even one written
  // into the page: it holds no paint for a script marked blocking="render".
  test('390 x 844 at 3x: the view and the side column at the first paint where they are once the calculator runs',
    {skip: name === 'firefox' && 'Firefox does not hold the first paint for blocking="render"'}, async () => {
    const page = await browser.newPage({width: 390, height: 844, touch: true, scale: 3});
    // The first animation frame comes just before the first paint.
    const boxes = () => ['view', 'side'].map((id) => document.getElementById(id)?.getBoundingClientRect().toJSON() ?? null);
    await page.raw.addInitScript(`requestAnimationFrame(() => { window.firstBoxes = (${boxes})(); });`);
    await page.goto(browser.base);
    await page.ready();
    assert.deepEqual(await page.evaluate(() => window.firstBoxes), await page.evaluate(boxes));
    await page.close();
  });

  test('a full-screen control where the browser has full screen', async () => {
    const page = await browser.page();
    const has = await page.evaluate(() => document.fullscreenEnabled);
    assert.equal(await page.isVisible('#fullscreen'), has);
    await page.close();
  });
});
