// A small static server for the built site, on 127.0.0.1 only:
//   node web/serve.mjs DIR [PORT]
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve} from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.def': 'text/plain',
  '.json': 'application/json', '.bin': 'application/octet-stream', '.data': 'application/octet-stream',
};

export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      path = normalize(join(root, path));
      if (!path.startsWith(root)) throw new Error('outside');
      if ((await stat(path)).isDirectory()) path = join(path, 'index.html');
      const body = await readFile(path);
      // Isolated from other origins, so that the page's clock is fine-grained.
      res.writeHead(200, {'Content-Type': TYPES[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
        'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp'});
      res.end(body);
    } catch {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, port = '8000'] = process.argv.slice(2);
  const server = await serve(dir, Number(port));
  console.log(`zqcalc web edition: http://127.0.0.1:${server.address().port}/  (Ctrl+C ends)`);
}
