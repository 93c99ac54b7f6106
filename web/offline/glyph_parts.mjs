// The character generator image as the site sends it:
//   node web/offline/glyph_parts.mjs IMAGE KANJI FIRST REST
// FIRST: the image with only the kanji KANJI lists (the first picture's,
// one hexadecimal JIS code a line; zq_first_kanji), which goes with the
// program; FIRST.first: that list, which tells the program's font what is
// still to come. REST: the whole image in the order of web/site/glyphs.js,
// which the page fetches after its first picture.
import {readFileSync, writeFileSync} from 'node:fs';
import {KANJI_AT, splitHalves} from '../site/glyphs.js';

const [imageFile, kanjiFile, first, rest] = process.argv.slice(2);
const image = new Uint8Array(readFileSync(imageFile));
const list = readFileSync(kanjiFile, 'utf8');
const part = new Uint8Array(image.length);
part.set(image.subarray(0, KANJI_AT));
for (const line of list.split('\n').filter(Boolean)) {
  const jis = parseInt(line, 16);
  const at = KANJI_AT + (((jis >> 8) - 0x21) * 94 + ((jis & 0xFF) - 0x21)) * 32;
  part.set(image.subarray(at, at + 32), at);
}
writeFileSync(first, part);
writeFileSync(`${first}.first`, list);
writeFileSync(rest, splitHalves(image));
