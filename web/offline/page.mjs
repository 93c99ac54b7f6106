// The site's page: web/site/index.html with what its first view needs
// written into it, so that the page shows the calculator as soon as it has
// arrived, before any other file: the style sheet, the view's module (in the
// place of the first script's import of it) and the drawing of the
// calculator's first frame, made from the picture a native run of the
// program makes of it (the web edition's first frame too).
//   node web/offline/page.mjs PAGE STYLE VIEW PICTURE OUT
import {readFileSync, writeFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

// The pixels of an 8-bit RGB or RGBA PNG picture (as libpng writes the
// program's), without interlace: {width, height, rgb: [r, g, b] per pixel}.
export function pngPixels(png) {
  const data = [];
  let head = null;
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') head = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  if (!head) throw new Error('no PNG picture');
  const width = head.readUInt32BE(0), height = head.readUInt32BE(4);
  const channels = {2: 3, 6: 4}[head[9]];
  if (head[8] !== 8 || !channels || head[12] !== 0) throw new Error('not an 8-bit RGB(A) picture without interlace');
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0, b = up[i], c = i >= channels ? up[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      if (predicted === undefined) throw new Error(`PNG filter ${filter}`);
      out[i] = (src[i] + predicted) & 0xFF;
    }
  }
  const rgb = [];
  for (let i = 0; i < width * height; i++) rgb.push([rows[i * channels], rows[i * channels + 1], rows[i * channels + 2]]);
  return {width, height, rgb};
}

// The drawing the page's first script reads: a line of colours (six hex
// digits each), then each row as runs of a colour's letter (a for the
// first) and its count where more than one, "=" for a row the same as the
// one above.
export function drawing({width, height, rgb}) {
  const hex = rgb.map(([r, g, b]) => ((r << 16) | (g << 8) | b).toString(16).padStart(6, '0'));
  const colours = [...new Set(hex)];
  if (colours.length > 26) throw new Error(`${colours.length} colours, more than a drawing has letters`);
  const rows = [];
  for (let y = 0; y < height; y++) {
    let row = '';
    for (let x = 0; x < width;) {
      let n = 1;
      while (x + n < width && hex[y * width + x + n] === hex[y * width + x]) n++;
      row += String.fromCharCode(97 + colours.indexOf(hex[y * width + x])) + (n > 1 ? n : '');
      x += n;
    }
    rows.push(y > 0 && row === rows.findLast((r) => r !== '=') ? '=' : row);
  }
  return [colours.join(' '), ...rows].join('\n');
}

// `html` with `what` (one occurrence) in the place of `mark`.
function put(html, mark, what) {
  const at = html.indexOf(mark);
  if (at < 0 || html.indexOf(mark, at + 1) >= 0) throw new Error(`the page holds ${mark} ${at < 0 ? 'nowhere' : 'twice'}`);
  return html.slice(0, at) + what + html.slice(at + mark.length);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [page, style, view, picture, out] = process.argv.slice(2);
  const css = readFileSync(style, 'utf8'), code = readFileSync(view, 'utf8');
  const picked = pngPixels(readFileSync(picture));
  if (picked.width !== 640 || picked.height !== 400) throw new Error(`${picture} is not 640 x 400`);
  // Written into the page as they are: the view's module imports nothing
  // (its imports would be the page's), and nothing may end its element.
  if (/^\s*import\s/m.test(code)) throw new Error(`${view} imports: it cannot be written into the page`);
  for (const [name, text, end] of [[style, css, '</style'], [view, code, '</script']]) {
    if (text.toLowerCase().includes(end)) throw new Error(`${name} holds ${end}`);
  }
  let html = readFileSync(page, 'utf8');
  html = put(html, '<link rel="stylesheet" href="style.css">', `<style>\n${css}</style>`);
  html = put(html, "import {View} from './view.js';\n", `${code}\n`);
  html = put(html, '<script type="text/x-drawing" id="first-frame"></script>',
    `<script type="text/x-drawing" id="first-frame">\n${drawing(picked)}\n</script>`);
  writeFileSync(out, html);
}
