// Lighthouse's scores for the served site, mobile and desktop, in Debian's
// chromium (after web/build):   node web/lighthouse.mjs [--lang=ja] [URL]
// Without URL the built site is served from 127.0.0.1 for the run; --lang
// gives the browser that language, which the page then speaks.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import {serve} from './serve.mjs';
import {CHROMIUM_ARGS, executable, site} from './tests/browser.mjs';

let server = null;
const args = process.argv.slice(2);
const lang = args.find((a) => a.startsWith('--lang='));
let url = args.find((a) => !a.startsWith('--'));
if (!url) {
  server = await serve(site);
  url = `http://127.0.0.1:${server.address().port}/`;
}
// Chromium with a debugging port of its choosing, named in its profile;
// its sandbox is left on except as root, where Chromium refuses to start with it.
const profile = mkdtempSync(join(tmpdir(), 'zqcalc-lighthouse-'));
const sandbox = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
const chrome = spawn(executable(['chromium', 'chromium-browser']),
  [...CHROMIUM_ARGS, ...sandbox, ...(lang ? [lang, `--accept-lang=${lang.slice(7)}`] : []), `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'], {stdio: 'ignore'});
const portFile = join(profile, 'DevToolsActivePort');
try {
  for (let i = 0; i < 200 && !existsSync(portFile); i++) await new Promise((r) => setTimeout(r, 50));
  if (!existsSync(portFile)) throw new Error('chromium did not open its debugging port within 10 s');
  const port = Number(readFileSync(portFile, 'utf8').split('\n')[0]);
  for (const [name, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const result = await lighthouse(url, {port, output: 'json', logLevel: 'error'}, config);
    const lhr = result.lhr;
    const scores = Object.values(lhr.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`).join(', ');
    const failed = Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative'
      && a.scoreDisplayMode !== 'manual').map((a) => a.id);
    const shown = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift']
      .map((id) => `${lhr.audits[id].title.toLowerCase()} ${lhr.audits[id].displayValue}`).join(', ');
    console.log(`${name}${lang ? ` (${lang.slice(7)})` : ''}: ${scores}; ${shown}; below 0.9: ${failed.join(', ') || 'none'}`);
    if (process.env.ZQ_LIGHTHOUSE_SHOT) {
      const shot = lhr.audits['final-screenshot'].details.data.replace(/^data:image\/\w+;base64,/, '');
      writeFileSync(`${process.env.ZQ_LIGHTHOUSE_SHOT}-${name}.jpg`, Buffer.from(shot, 'base64'));
    }
  }
} finally {
  chrome.kill();
  await new Promise((r) => chrome.once('exit', r));
  rmSync(profile, {recursive: true, force: true});
  server?.close();
}
