// Writes the page's catalog, catalog.js, from the message catalogs po/*.po:
// an ES module whose default export maps each language to its messages,
// {"ja": {"English": "日本語", ...}}. Fuzzy and untranslated messages are
// left out (the page then says the English).
//   node catalog.mjs OUT.js po/ja.po ...
import {readFileSync, writeFileSync} from 'node:fs';
import {basename} from 'node:path';

// The entries of a .po file: msgid and msgstr, each of one or more quoted
// strings, with the flags of the comment before them.
function entries(text) {
  const out = [];
  let entry = {flags: '', msgid: null, msgstr: null};
  let field = null;
  const unquote = (s) => JSON.parse(s.replace(/\\([^"\\nt])/g, '$1'));
  const finish = () => {
    if (entry.msgid !== null) out.push(entry);
    entry = {flags: '', msgid: null, msgstr: null};
    field = null;
  };
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (line === '') { finish(); continue; }
    if (line.startsWith('#,')) { entry.flags += line; continue; }
    if (line.startsWith('#')) continue;
    const m = /^(msgid|msgstr|msgctxt|msgid_plural|msgstr\[0\])\s+(".*")$/.exec(line);
    if (m) {
      if (m[1] === 'msgid' && entry.msgid !== null) finish();
      field = m[1] === 'msgstr[0]' ? 'msgstr' : m[1];
      entry[field] = unquote(m[2]);
    } else if (line.startsWith('"') && field) {
      entry[field] += unquote(line);
    }
  }
  finish();
  return out;
}

const [out, ...files] = process.argv.slice(2);
const catalog = {};
for (const file of files) {
  const messages = {};
  for (const e of entries(readFileSync(file, 'utf8'))) {
    if (!e.msgid || !e.msgstr || e.flags.includes('fuzzy')) continue;
    messages[e.msgid] = e.msgstr;
  }
  catalog[basename(file, '.po')] = messages;
}
writeFileSync(out, `// Made from po/*.po by web/offline/catalog.mjs.\nexport default ${JSON.stringify(catalog)};\n`);
