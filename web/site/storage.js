// What the page keeps in the browser's storage: the user's definition files,
// the tape, and the tax rate and the memory. Storage can be full, switched off or hold a value an older
// page or another hand wrote: every failure comes back as a message, the
// page goes on with what it has for the visit, and nothing stored stops it
// from starting.

import {t} from './lang.js';

export const DEF_LIMIT = 32768;   // the frame reads no more of a definition file
export const TAPE_LINES = 2000;   // the tape's newest lines are kept
const FILES = 'zqcalc.files';     // {name: base64 bytes}
const TAPE = 'zqcalc.tape';       // [line, ...]
const VALUES = 'zqcalc.values';   // the tax rate and the memory, as the program writes them
const NAMES = ['zqcalc.def', 'ZQ.def'];

function storage() {
  try {
    return window.localStorage;  // a blocked storage throws here
  } catch {
    return null;
  }
}

// The reason of a storage failure in plain words.
function why(e) {
  if (e && (e.name === 'QuotaExceededError' || e.code === 22 || e.name === 'NS_ERROR_DOM_QUOTA_REACHED')) {
    return t('the browser’s storage for this site is full');
  }
  return t('the browser’s storage refused it ({1})', e && e.message ? e.message : e);
}

const toBase64 = (bytes) => {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
};
const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

// The definition files: stored ones, and the ones of this visit that could
// not be stored.
export class DefinitionFiles {
  constructor() {
    this.visit = null;  // {name: bytes} in place of the stored files, or null
  }

  // {files: {name: bytes}, problem: text or ''}. A stored value that cannot
  // be read is dropped.
  load() {
    if (this.visit) return {files: {...this.visit}, problem: ''};
    const store = storage();
    if (!store) return {files: {}, problem: ''};
    let text;
    try {
      text = store.getItem(FILES);
    } catch (e) {
      return {files: {}, problem: t('Your definition files could not be read: {1}. The shipped file is used.', why(e))};
    }
    if (!text) return {files: {}, problem: ''};
    try {
      const all = JSON.parse(text);
      if (!all || typeof all !== 'object' || Array.isArray(all)) throw new Error('not a set of files');
      const files = {};
      for (const [name, b64] of Object.entries(all)) {
        if (!NAMES.includes(name) || typeof b64 !== 'string') throw new Error(`a value named ${name}`);
        const bytes = fromBase64(b64);
        if (bytes.length > DEF_LIMIT) throw new Error(`${name} is too long`);
        files[name] = bytes;
      }
      return {files, problem: ''};
    } catch {
      try { store.removeItem(FILES); } catch {}
      return {files: {}, problem: t('The definition files kept in the browser’s storage could not be read, and were '
        + 'dropped: the calculator uses the shipped file. Load your files again to keep them.')};
    }
  }

  // Keeps `bytes` as `name` (zqcalc.def or ZQ.def); '' or what failed, in
  // which case the file is still used for this visit.
  put(name, bytes) {
    const {files} = this.load();
    files[name] = bytes;
    const store = storage();
    try {
      if (!store) throw new Error('storage is switched off');
      const all = {};
      for (const [n, b] of Object.entries(files)) all[n] = toBase64(b);
      store.setItem(FILES, JSON.stringify(all));
      this.visit = null;
      return '';
    } catch (e) {
      this.visit = files;
      return t('{1} could not be kept for your next visit: {2}. It is used until you close the page.',
        name, store ? why(e) : t('the browser’s storage is switched off'));
    }
  }

  clear() {
    this.visit = null;
    try { storage()?.removeItem(FILES); } catch {}
  }
}

// An operand with its operator: the chain goes on after it.
const chainGoesOn = (line) => / [+\u2212\u00d7\u00f7]$/.test(line);

// The tape's lines across visits: the newest TAPE_LINES of them, one record
// for every tab of the page. A tab appends its own lines to what is stored
// (never the whole list replaced, so another tab's lines stay), a chain of
// them whole: the lines of an open chain wait until it ends or the tab goes.
export class KeptTape {
  constructor() {
    this.failed = false;
    this.unsaved = [];  // this tab's lines not stored yet
  }

  // {lines, problem}
  load() {
    const store = storage();
    let text = null;
    try {
      text = store ? store.getItem(TAPE) : null;
    } catch {}
    if (!text) return {lines: [], problem: ''};
    try {
      const lines = JSON.parse(text);
      if (!Array.isArray(lines) || !lines.every((l) => typeof l === 'string')) throw new Error('not lines');
      return {lines: lines.slice(-TAPE_LINES), problem: ''};
    } catch {
      try { store.removeItem(TAPE); } catch {}
      return {lines: [], problem: t('The tape kept in the browser’s storage could not be read, and was dropped.')};
    }
  }

  add(line) {
    this.unsaved.push(line);
    if (this.unsaved.length > TAPE_LINES) this.unsaved.shift();
  }

  // This tab's lines appended to the stored ones: whole chains, or all of
  // them when `all` (the tab is left). '' or, the first time it fails,
  // what failed.
  save(all = false) {
    let n = this.unsaved.length;
    if (!all) while (n > 0 && chainGoesOn(this.unsaved[n - 1])) n--;
    if (n === 0) return '';
    try {
      const store = storage();
      if (!store) throw new Error('storage is switched off');
      const {lines} = this.load();
      store.setItem(TAPE, JSON.stringify(lines.concat(this.unsaved.slice(0, n)).slice(-TAPE_LINES)));
      this.unsaved.splice(0, n);
      this.failed = false;
      return '';
    } catch (e) {
      if (this.failed) return '';
      this.failed = true;
      return t('The tape could not be kept for your next visit: {1}. It stays on the page until you close it.', why(e));
    }
  }

  clear() {
    this.unsaved = [];
    try { storage()?.removeItem(TAPE); } catch {}
  }

  // The lines a clear took, stored again before those stored since (the
  // undo of the clear); '' or what failed.
  putBack(cleared) {
    try {
      const store = storage();
      if (!store) throw new Error('storage is switched off');
      const {lines} = this.load();
      store.setItem(TAPE, JSON.stringify(cleared.concat(lines).slice(-TAPE_LINES)));
      return '';
    } catch (e) {
      return t('The tape brought back could not be kept for your next visit: {1}.', why(e));
    }
  }
}

// The tax rate and the memory of the last run, as the program writes them
// ("tax N\nmemory TEXT\n"); the program itself says whether a text is sound.
export class KeptValues {
  constructor() {
    this.visit = '';  // what could not be stored, for this visit
    this.failed = false;
  }

  load() {
    if (this.visit) return this.visit;
    try {
      return storage()?.getItem(VALUES) || '';
    } catch {
      return '';
    }
  }

  // '' or, the first time it fails, what failed.
  save(text) {
    try {
      const store = storage();
      if (!store) throw new Error('storage is switched off');
      store.setItem(VALUES, text);
      this.visit = '';
      this.failed = false;
      return '';
    } catch (e) {
      this.visit = text;
      if (this.failed) return '';
      this.failed = true;
      return t('The tax rate and the memory could not be kept for your next visit: {1}.', why(e));
    }
  }

  drop() {
    this.visit = '';
    try { storage()?.removeItem(VALUES); } catch {}
  }
}
