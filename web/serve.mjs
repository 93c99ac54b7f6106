// A small static server for the built site, on 127.0.0.1 only:
//   node web/serve.mjs DIR [PORT]
// GET and HEAD only; a path is taken component by component and must end
// inside DIR also after its links are followed; text, scripts and the
// program go out compressed (brotli, else gzip) when the browser takes it,
// each file packed once per version, brotli's slow best packing in the
// background from the start; every answer is
// revalidated (an ETag for each encoding of each version; If-None-Match
// with a list, weak tags or *), the service worker's copy being what makes a
// second visit fast and offline. A connection has a few seconds to send its
// request's head, and there are at most MAX_CONNECTIONS at once, so that
// connections left half-open cannot keep others out.
import {createHash} from 'node:crypto';
import {readFile, realpath, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, sep} from 'node:path';
import {readdirSync, realpathSync} from 'node:fs';
import {brotliCompress, constants as zlib, gzipSync} from 'node:zlib';
import {promisify} from 'node:util';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.def': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
  '.bin': 'application/octet-stream', '.data': 'application/octet-stream',
};
// Already compressed: sent as they are.
const PACKED = new Set(['.png']);
export const MAX_URL = 65536;
export const MAX_CONNECTIONS = 512;
export const HEAD_TIMEOUT_MS = 5000;

const COMMON = {
  // Isolated from other origins, so that the page's clock is fine-grained.
  'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
  'X-Content-Type-Options': 'nosniff',
};

class Refusal extends Error {
  constructor(status, text, headers = {}) {
    super(text);
    this.status = status;
    this.headers = headers;
  }
}

// The file a URL's path names inside `root` (a real path), or a Refusal.
// Each component is decoded alone, so an encoded "/" or ".." cannot join
// or climb components; the real path of the result must lie in root.
async function resolveFile(root, pathname) {
  const parts = [];
  for (const raw of pathname.split('/').slice(1)) {
    let part;
    try {
      part = decodeURIComponent(raw);
    } catch {
      throw new Refusal(400, 'bad request');
    }
    if (part === '.' || part === '..' || /[/\\\0]/.test(part)) throw new Refusal(404, 'not found');
    parts.push(part);
  }
  const wantsFolder = parts.length === 0 || parts.at(-1) === '';
  let path = join(root, ...parts.filter((p) => p !== ''));
  let real;
  try {
    real = await realpath(path);
  } catch {
    throw new Refusal(404, 'not found');
  }
  if (real !== root && !real.startsWith(root + sep)) throw new Refusal(404, 'not found');
  const info = await stat(real);
  if (info.isDirectory()) {
    // Leading slashes as one: `//x/` would name another host.
    if (!wantsFolder) throw new Refusal(301, 'moved', {Location: `/${pathname.replace(/^\/+/, '')}/`});
    return resolveFile(root, `${pathname}index.html`);
  }
  if (!info.isFile()) throw new Refusal(404, 'not found');
  return {path: real, info};
}

const brotli = promisify(brotliCompress);

// A page's preloads as a Link header, so that the browser starts them when
// the answer's head arrives, before it has the page to read them from.
export function preloadLinks(html) {
  const links = [];
  for (const [tag] of html.matchAll(/<link\s[^>]*>/gi)) {
    const attr = (name) => tag.match(new RegExp(`\\s${name}(?:="([^"]*)")?`, 'i'));
    const rel = attr('rel')?.[1];
    const href = attr('href')?.[1];
    if (!href || !/^(preload|modulepreload|stylesheet)$/.test(rel || '') || /[<>,;"\s]/.test(href)) continue;
    let link = rel === 'stylesheet' ? `<${href}>; rel=preload; as="style"` : `<${href}>; rel=${rel}`;
    for (const name of rel === 'stylesheet' ? [] : ['as', 'type']) {
      const value = attr(name)?.[1];
      if (value && /^[\w/+.-]+$/.test(value)) link += `; ${name}="${value}"`;
    }
    if (attr('crossorigin')) link += '; crossorigin';
    links.push(link);
  }
  return links.join(', ');
}

// The encodings an Accept-Encoding header takes (those without q=0).
export function accepted(header = '') {
  const out = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// Files as sent: bytes, packed bytes and the hash their ETags are made of,
// kept while size and time match.
class FileCache {
  #entries = new Map();

  // The entry of a file in the version `info` gives; made once, also when
  // asked again while it is being made.
  get(path, info) {
    const key = `${info.size}:${info.mtimeMs}`;
    const hit = this.#entries.get(path);
    if (hit?.key === key) return hit.entry;
    const entry = FileCache.#make(path, key);
    this.#entries.set(path, {key, entry});
    entry.catch(() => this.#entries.delete(path));
    return entry;
  }

  static async #make(path, key) {
    const body = await readFile(path);
    const ext = extname(path);
    const entry = {
      key, body, type: TYPES[ext] || 'application/octet-stream',
      tag: createHash('sha256').update(body).digest('base64url').slice(0, 22),
      gzip: null, brotli: null,
      links: ext === '.html' ? preloadLinks(body.toString('utf8')) : '',
    };
    if (!PACKED.has(ext) && body.length >= 256) {
      entry.gzip = gzipSync(body, {level: 9});
      entry.brotli = brotli(body, {params: {[zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length}});
      entry.brotli.catch(() => { entry.brotli = null; });
    }
    return entry;
  }

  // Every file of the folder (not below it) read and packed ahead.
  warm(root) {
    for (const name of readdirSync(root)) {
      resolveFile(root, `/${encodeURIComponent(name)}`).then(({path, info}) => this.get(path, info)).catch(() => {});
    }
  }
}

// The ETag of a file's version in one encoding.
const etagOf = (file, encoding) => `"${file.tag}${encoding ? `-${encoding}` : ''}"`;

// True when an If-None-Match header names `etag` (weakly compared) or is *.
export function noneMatch(header, etag) {
  if (header === undefined) return false;
  if (header.trim() === '*') return true;
  const strip = (t) => t.trim().replace(/^W\//, '');
  return header.split(',').some((t) => strip(t) === strip(etag));
}

// The path of a request target ("/a/b?c"): taken as it is, not as a URL,
// in which "//name" would name a host.
const pathOf = (target) => target.replace(/[?#].*$/s, '');

export function serve(dir, port = 0, host = '127.0.0.1', {headTimeout = HEAD_TIMEOUT_MS} = {}) {
  const root = realpathSync(dir);
  const files = new FileCache();
  files.warm(root);
  // Node takes the request line within its header limit: room for a 64 KB URL.
  const server = createServer({maxHeaderSize: MAX_URL + 16384, headersTimeout: headTimeout,
    requestTimeout: Math.max(headTimeout, 30000), connectionsCheckingInterval: Math.min(1000, headTimeout)}, async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') throw new Refusal(405, 'only GET and HEAD', {Allow: 'GET, HEAD'});
      if (req.url.length > MAX_URL) throw new Refusal(414, 'URL longer than 64 KB');
      if (!req.url.startsWith('/')) throw new Refusal(400, 'bad request');
      const {path, info} = await resolveFile(root, pathOf(req.url));
      const file = await files.get(path, info);
      const takes = accepted(req.headers['accept-encoding']);
      const encoding = file.brotli && takes.has('br') ? 'br' : file.gzip && takes.has('gzip') ? 'gzip' : null;
      const body = encoding === 'br' ? await file.brotli : encoding === 'gzip' ? file.gzip : file.body;
      const headers = {...COMMON, 'Content-Type': file.type, 'Cache-Control': 'no-cache', ETag: etagOf(file, encoding),
        Vary: 'Accept-Encoding'};
      if (encoding) headers['Content-Encoding'] = encoding;
      if (file.links) headers.Link = file.links;
      if (noneMatch(req.headers['if-none-match'], headers.ETag)) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      const status = e instanceof Refusal ? e.status : 404;
      res.writeHead(status, {...COMMON, ...(e.headers || {}), 'Content-Type': 'text/plain; charset=utf-8'});
      res.end(req.method === 'HEAD' ? undefined : `${e instanceof Refusal ? e.message : 'not found'}\n`);
    }
  });
  server.maxConnections = MAX_CONNECTIONS;
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      server.off('error', fail);
      ok(server);
    });
  });
}

// The command: a bad port or one that cannot be had is one line and status 2.
async function main([dir, portText = '8000', ...rest]) {
  const fail = (text) => {
    console.error(`zqcalc web: ${text}`);
    process.exit(2);
  };
  if (!dir || rest.length) fail('usage: node web/serve.mjs DIR [PORT]');
  if (!/^\d{1,5}$/.test(portText) || Number(portText) > 65535) fail(`the port must be a number 0-65535, not '${portText}'`);
  let server;
  try {
    server = await serve(dir, Number(portText));
  } catch (e) {
    if (e.code === 'EADDRINUSE') fail(`port ${portText} is taken (another server runs there): choose another with --port N`);
    if (e.code === 'EACCES') fail(`port ${portText} needs privileges this user lacks: choose one above 1023 with --port N`);
    if (e.code === 'ENOENT' || e.code === 'ENOTDIR') fail(`no site folder ${dir} (web/build makes it)`);
    fail(e.message);
  }
  console.log(`zqcalc web edition: http://127.0.0.1:${server.address().port}/  (Ctrl+C ends)`);
}

if (import.meta.url === `file://${process.argv[1]}`) await main(process.argv.slice(2));
