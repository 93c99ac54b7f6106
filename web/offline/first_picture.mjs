// The calculator's first picture for the page: the picture the native
// program makes of its first frame (the web edition's first frame too),
// packed, which the page shows as soon as it has it, before the program.
//   node web/offline/first_picture.mjs PICTURE OUT
import {readFileSync, writeFileSync} from 'node:fs';
import {packedPng} from './site_files.mjs';

const [picture, out] = process.argv.slice(2);
writeFileSync(out, packedPng(readFileSync(picture)));
