// The character generator image in the order the site sends it (see
// web/site/glyphs.js):   node web/offline/glyph_halves.mjs IMAGE OUT
import {readFileSync, writeFileSync} from 'node:fs';
import {splitHalves} from '../site/glyphs.js';

const [image, out] = process.argv.slice(2);
writeFileSync(out, splitHalves(new Uint8Array(readFileSync(image))));
