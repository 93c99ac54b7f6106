// The site's server (web/serve.mjs): what it refuses, how it answers, and
// its command's one-line failures.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {preloadLinks, serve} from '../serve.mjs';
import {eachBrowser, root, site} from './browser.mjs';

// A copy of the site beside a folder "site-secret", with links inside it
// that lead out of it and one that stays in.
function siteWithNeighbours() {
  const top = mkdtempSync(join(tmpdir(), 'zqcalc-serve-'));
  const dir = join(top, 'site');
  cpSync(site, dir, {recursive: true});
  writeFileSync(join(dir, 'style.css'), 'p { color: #ccc; }\n'.repeat(32));  // a style sheet (the page writes its own into itself)
  mkdirSync(join(top, 'site-secret'));
  writeFileSync(join(top, 'site-secret', 'secret.txt'), 'secret\n');
  writeFileSync(join(top, 'outside.txt'), 'outside\n');
  mkdirSync(join(dir, 'sub'));
  writeFileSync(join(dir, 'sub', 'inner.txt'), 'inner\n');
  symlinkSync(join(top, 'outside.txt'), join(dir, 'out-link.txt'));
  symlinkSync(join(top, 'site-secret'), join(dir, 'out-dir'));
  symlinkSync(join(dir, 'sub', 'inner.txt'), join(dir, 'in-link.txt'));
  return {top, dir};
}

// A raw request: the path goes out exactly as written.
function fetchRaw(port, path, {method = 'GET', headers = {}} = {}) {
  return new Promise((ok, fail) => {
    const req = request({host: '127.0.0.1', port, path, method, headers}, (res) => {
      const parts = [];
      res.on('data', (p) => parts.push(p));
      res.on('end', () => ok({status: res.statusCode, headers: res.headers, body: Buffer.concat(parts)}));
    });
    req.on('error', fail);
    req.end();
  });
}

// Paths that reach beyond the site folder, as a client may write them.
const ESCAPES = ['/..%2fsite-secret/secret.txt', '/../site-secret/secret.txt', '/%2e%2e/site-secret/secret.txt',
  '/sub/..%2f..%2fsite-secret/secret.txt', '/sub/%2e%2e%2f%2e%2e%2foutside.txt', '/..%5coutside.txt',
  '/out-link.txt', '/out-dir/secret.txt', '/index.html%00.txt', '/%E0%A4%A'];

describe('the server', () => {
  let tree, server, port;
  before(async () => {
    tree = siteWithNeighbours();
    server = await serve(tree.dir);
    port = server.address().port;
  });
  after(() => {
    server.close();
    rmSync(tree.top, {recursive: true, force: true});
  });

  test('serves nothing outside the site folder, by encoded climbs or by links', async () => {
    for (const path of ESCAPES) {
      const res = await fetchRaw(port, path);
      assert.ok(res.status === 404 || res.status === 400, `${path}: ${res.status}`);
      assert.doesNotMatch(res.body.toString(), /secret|outside/, path);
    }
    assert.equal((await fetchRaw(port, '/in-link.txt')).body.toString(), 'inner\n', 'a link within the folder');
    assert.equal((await fetchRaw(port, '/sub/inner.txt')).body.toString(), 'inner\n');
    const folder = await fetchRaw(port, '/sub');
    assert.equal(folder.status, 301);
    assert.equal(folder.headers.location, '/sub/');
  });

  test('takes GET and HEAD only', async () => {
    for (const method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
      const res = await fetchRaw(port, '/index.html', {method});
      assert.equal(res.status, 405, method);
      assert.equal(res.headers.allow, 'GET, HEAD');
    }
    const head = await fetchRaw(port, '/index.html', {method: 'HEAD'});
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(Number(head.headers['content-length']), readFileSync(join(tree.dir, 'index.html')).length);
  });

  test('takes URLs up to 64 KB', async () => {
    const link = (n) => `/?keys=${'1'.repeat(n - '/?keys='.length)}`;
    assert.equal((await fetchRaw(port, link(65536))).status, 200);
    assert.equal((await fetchRaw(port, link(65537))).status, 414);
  });

  test("names a page's preloads in a Link header, for the browser to start them before the page is read", async () => {
    const res = await fetchRaw(port, '/');
    const links = res.headers.link.split(', ');
    assert.ok(links.includes('<program.wasm>; rel=preload; as="fetch"; type="application/wasm"; crossorigin'), res.headers.link);
    assert.ok(links.includes('<zqcalc.js>; rel=modulepreload'), res.headers.link);
    assert.equal(preloadLinks('<link rel="stylesheet" href="a.css"><link href="b.js" rel="modulepreload">'),
      '<a.css>; rel=preload; as="style", <b.js>; rel=modulepreload');
    assert.equal((await fetchRaw(port, '/zqcalc.js')).headers.link, undefined);
  });

  test('compresses what packing makes smaller, as the browser takes it, with each file type and revalidation', async () => {
    const cases = [['/', 'text/html; charset=utf-8', true], ['/zqcalc.js', 'text/javascript; charset=utf-8', true],
      ['/program.wasm', 'application/wasm', true], ['/style.css', 'text/css; charset=utf-8', true],
      ['/manifest.webmanifest', 'application/manifest+json', true], ['/favicon.ico', 'image/x-icon', true],
      ['/icon-192.png', 'image/png', false]];
    const unpack = {br: brotliDecompressSync, gzip: gunzipSync};
    // What the browser says it takes, and what it gets.
    const takes = [['gzip, deflate, br, zstd', 'br'], ['gzip, deflate', 'gzip'], ['br;q=0, gzip', 'gzip'],
      ['GZIP;q=0.5', 'gzip'], ['gzip;q=0', undefined], [undefined, undefined]];
    for (const [path, type, packed] of cases) {
      const file = readFileSync(join(tree.dir, path === '/' ? 'index.html' : path.slice(1)));
      const etags = new Map();  // encoding: its ETag
      for (const [header, encoding] of takes) {
        const res = await fetchRaw(port, path, {headers: header === undefined ? {} : {'Accept-Encoding': header}});
        const what = `${path} (${header})`;
        assert.equal(res.status, 200, what);
        assert.equal(res.headers['content-type'], type, what);
        assert.equal(res.headers['cache-control'], 'no-cache', what);
        assert.equal(res.headers.vary, 'Accept-Encoding', what);
        const sent = packed ? encoding : undefined;
        assert.equal(res.headers['content-encoding'], sent, what);
        assert.deepEqual(sent ? unpack[sent](res.body) : res.body, file, what);
        // One ETag for each encoding of the file, the same each time.
        assert.equal(etags.get(sent) ?? res.headers.etag, res.headers.etag, what);
        etags.set(sent, res.headers.etag);
      }
      assert.equal(new Set(etags.values()).size, etags.size, `${path}: an ETag shared by two encodings`);
      for (const [sent, etag] of etags) {
        const headers = sent ? {'Accept-Encoding': sent} : {};
        const again = (match) => fetchRaw(port, path, {headers: {...headers, 'If-None-Match': match}});
        const other = [...etags.values()].find((e) => e !== etag);
        // The validators a cache may send: its tag, weak, in a list, or *;
        // another encoding's tag is no match.
        for (const [match, status] of [[etag, 304], [`W/${etag}`, 304], [`"x", ${etag}`, 304], ['*', 304],
          ['"x"', 200], ...(other ? [[other, 200]] : [])]) {
          const res = await again(match);
          assert.equal(res.status, status, `${path} (${sent}) If-None-Match: ${match}`);
          if (status === 304) assert.equal(res.headers.etag, etag);
        }
      }
    }
  });

  test('takes the path as written: //name is that file, not another host', async () => {
    for (const [path, file] of [['//program.wasm', 'program.wasm'], ['///style.css', 'style.css'], ['//', 'index.html']]) {
      const res = await fetchRaw(port, path);
      assert.equal(res.status, 200, path);
      assert.deepEqual(res.body, readFileSync(join(tree.dir, file)), path);
    }
    assert.equal((await fetchRaw(port, '//nothing.here')).status, 404);
  });

  test('connections left half-open are closed after a few seconds, while others are answered', async () => {
    const {connect} = await import('node:net');
    const halfOpen = await Promise.all(Array.from({length: 200}, () => new Promise((ok, fail) => {
      const socket = connect(port, '127.0.0.1', () => {
        socket.write('GET / HTTP/1.1\r\nHost: x\r\n');  // a head never ended
        socket.resume();
        ok(socket);
      });
      socket.on('error', () => {});
      socket.once('error', fail);
    })));
    const closed = halfOpen.map((socket) => new Promise((ok) => socket.once('close', ok)));
    assert.equal((await fetchRaw(port, '/style.css')).status, 200);
    const all = await Promise.race([Promise.all(closed).then(() => true),
      new Promise((ok) => setTimeout(() => ok(false), 20000))]);
    for (const socket of halfOpen) socket.destroy();
    assert.ok(all, 'half-open connections still open after 20 s');
  });
});

describe('the server command', () => {
  const serveCommand = (...args) => spawnSync(process.execPath, [join(root, 'web/serve.mjs'), ...args],
    {encoding: 'utf8', timeout: 20000});
  const oneLine = (r) => assert.equal(r.stderr.trim().split('\n').length, 1, r.stderr);

  test('says in one line that a port is taken or bad, with status 2', async () => {
    const taken = createServer();
    await new Promise((ok) => taken.listen(0, '127.0.0.1', ok));
    try {
      const r = serveCommand(site, String(taken.address().port));
      assert.equal(r.status, 2);
      oneLine(r);
      assert.match(r.stderr, /port \d+ is taken/);
    } finally {
      taken.close();
    }
    for (const port of ['abc', '70000', '-1', '8000x']) {
      const r = serveCommand(site, port);
      assert.equal(r.status, 2, port);
      oneLine(r);
    }
    for (const args of [['--port', 'abc'], ['--port=99999'], ['--port']]) {
      const r = spawnSync(join(root, 'run'), ['--web', ...args], {encoding: 'utf8', timeout: 20000});
      assert.equal(r.status, 2, args.join(' '));
      oneLine(r);
    }
  });
});

eachBrowser((browser) => {
  test("the server's refusals as the page's own requests meet them", async () => {
    const tree = siteWithNeighbours();
    try {
      await browser.online(tree.dir);
      const page = await browser.page();
      const answers = await page.evaluate(async (paths) => {
        const out = [];
        for (const path of paths) out.push((await fetch(path)).status);
        out.push((await fetch('index.html', {method: 'POST', body: 'x'})).status);
        return out;
      }, ESCAPES.filter((p) => !p.includes('/../')));
      assert.ok(answers.slice(0, -1).every((s) => s === 404 || s === 400), JSON.stringify(answers));
      assert.equal(answers.at(-1), 405);
      await page.close();
      // A link of 64 KB opens the page.
      const long = await browser.page(`?pad=${'x'.repeat(65536 - '/?pad='.length)}`);
      assert.equal(await long.evaluate(() => location.href.length - location.origin.length), 65536);
      await long.close();
    } finally {
      await browser.online(site);
      rmSync(tree.top, {recursive: true, force: true});
    }
  });
});
