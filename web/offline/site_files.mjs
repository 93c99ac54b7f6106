// Finishes the built site: the icons rendered by the native build, a
// favicon.ico holding the small ones, and the service worker sw.js listing
// every file of the site with its hash.
//   node web/offline/site_files.mjs SITE ICONS   (ICONS: the folder of NxN/zqcalc.png)
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {dirname, join, relative} from 'node:path';
import {fileURLToPath} from 'node:url';
import {deflateSync, inflateSync} from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const FAVICON_SIZES = [16, 32];
const WORKER = 'sw.js';

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// The same PNG picture with its pixel data deflated at the highest level.
export function packedPng(png) {
  const chunks = [];
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length));
    else chunks.push([type, png.subarray(at + 8, at + 8 + length)]);
    if (type === 'IDAT' && data.length === 1) chunks.push(['IDAT', null]);
    at += 12 + length;
  }
  const pixels = deflateSync(inflateSync(Buffer.concat(data)), {level: 9});
  return Buffer.concat([png.subarray(0, 8), ...chunks.map(([type, body]) => {
    const typed = Buffer.concat([Buffer.from(type, 'latin1'), body || pixels]);
    const head = Buffer.alloc(4), tail = Buffer.alloc(4);
    head.writeUInt32BE(typed.length - 4);
    tail.writeUInt32BE(crc32(typed));
    return Buffer.concat([head, typed, tail]);
  })]);
}

// Each NxN/zqcalc.png as icon-N.png, maskable/zqcalc.png as
// icon-maskable-512.png, but for the favicon's sizes: they go into favicon.ico, an ICO file of PNG pictures (a 16-byte entry for each).
export function copyIcons(site, icons) {
  for (const name of readdirSync(icons)) {
    const size = Number(/^(\d+)x\1$/.exec(name)?.[1]);
    if (size && !FAVICON_SIZES.includes(size)) {
      writeFileSync(join(site, `icon-${size}.png`), packedPng(readFileSync(join(icons, name, 'zqcalc.png'))));
    }
  }
  writeFileSync(join(site, 'icon-maskable-512.png'), packedPng(readFileSync(join(icons, 'maskable', 'zqcalc.png'))));
}

export function writeFavicon(site, icons) {
  const pngs = FAVICON_SIZES.map((size) => [size, packedPng(readFileSync(join(icons, `${size}x${size}`, 'zqcalc.png')))]);
  const head = Buffer.alloc(6 + 16 * pngs.length);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);  // an icon
  head.writeUInt16LE(pngs.length, 4);
  let offset = head.length;
  pngs.forEach(([size, png], i) => {
    const e = 6 + 16 * i;
    head.writeUInt8(size % 256, e);
    head.writeUInt8(size % 256, e + 1);
    head.writeUInt16LE(1, e + 4);    // colour planes
    head.writeUInt16LE(32, e + 6);   // bits per pixel
    head.writeUInt32LE(png.length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  writeFileSync(join(site, 'favicon.ico'), Buffer.concat([head, ...pngs.map(([, png]) => png)]));
}

function siteFiles(dir, top = dir) {
  return readdirSync(dir).sort().flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return siteFiles(path, top);
    const file = relative(top, path).split('\\').join('/');
    return file === WORKER ? [] : [file];
  });
}

// sw.js: the worker's code after BUILD and FILES of the site as it is now.
export function writeServiceWorker(site) {
  const files = {};
  const build = createHash('sha256');
  for (const name of siteFiles(site)) {
    files[name] = createHash('sha256').update(readFileSync(join(site, name))).digest().subarray(0, 16).toString('base64');
    build.update(`${name} ${files[name]}\n`);
  }
  // The worker's code without its comment lines, which nobody reads there.
  const code = readFileSync(join(here, 'worker.js'), 'utf8').split('\n').filter((l) => !/^\s*\/\//.test(l)).join('\n');
  writeFileSync(join(site, WORKER), `const BUILD = '${build.digest('hex').slice(0, 16)}';\n` +
    `const FILES = ${JSON.stringify(files)};\n\n${code}`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [site, icons] = process.argv.slice(2);
  copyIcons(site, icons);
  writeFavicon(site, icons);
  writeServiceWorker(site);
}
