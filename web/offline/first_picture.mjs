// The page with the calculator's first picture in it: the picture the native
// program makes of its first frame (the web edition's first frame too), put
// into the page's empty #first-picture as a data address, so that the page
// shows the calculator as soon as it has arrived, before the program.
//   node web/offline/first_picture.mjs PAGE PICTURE OUT
import {readFileSync, writeFileSync} from 'node:fs';
import {packedPng} from './site_files.mjs';

const [page, picture, out] = process.argv.slice(2);
const EMPTY = '<img id="first-picture" alt="" hidden>';
const html = readFileSync(page, 'utf8');
if (!html.includes(EMPTY)) throw new Error(`${page} has no ${EMPTY}`);
const png = packedPng(readFileSync(picture));
writeFileSync(out, html.replace(EMPTY, `<img id="first-picture" alt="" hidden src="data:image/png;base64,${png.toString('base64')}">`));
