// The formula-key editor: the ten formula keys as rows of a label and a
// formula, filled from the definition file in use, each read as typed by the
// program's own formula reader (its words and an example the calculator
// works out with the rate in use, or why it cannot be read). A label takes
// at most 4 bytes in Shift-JIS, and the label and the formula only
// characters that Shift-JIS has: the program measures them, and what
// would break that is not taken. Saving writes the user's zqcalc.def
// (its other lines kept), keeps it and runs the calculator with it; it
// downloads too.
import {language, markJapanese, onLanguage, t} from './lang.js';
import {DEF_LIMIT} from './storage.js';
import {download} from './files.js';

const KEYS = 10;
const LABEL_BYTES = 4;   // the calculator shows 4 bytes of a label
const VALUE_BYTES = 80;  // of a line's value the frame reads this much: label, blank, formula
const FORMULA_BYTES = VALUE_BYTES - LABEL_BYTES - 1;
// A line the frame may read for a formula key: it matches a key as the
// beginning of a line, so zqcalc_F1 matches zqcalc_F10's line too.
const KEY_LINE = /^[ \t]*zqcalc_F[0-9]/;

const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

const $ = (id) => document.getElementById(id);

export class FormulaEditor {
  // `page`: the page (its program, files, runs and messages); `onClose`:
  // where the keyboard goes back to.
  constructor(page, onClose) {
    this.page = page;
    this.dialog = $('editor');
    this.rows = [];
    this.source = {lines: [], lost: 0, own: false};
    this.build();
    $('editor-close').addEventListener('click', () => this.dialog.close());
    $('editor-save').addEventListener('click', () => this.save());
    $('editor-download').addEventListener('click', () => this.download());
    $('editor-shipped').addEventListener('click', () => this.shipped());
    this.dialog.addEventListener('close', onClose);
    onLanguage(() => { if (this.isOpen) this.describeAll(); });
  }

  get isOpen() { return this.dialog.open; }

  // Opened with the keys of the definition file in use.
  open() {
    this.fill();
    $('editor-status').textContent = '';
    if (!this.dialog.open) this.dialog.showModal();
    this.rows[0].label.focus();
  }

  // ---- the program's reading

  call(name, ...texts) {
    const p = this.page.p;
    const go = (done, rest) => (rest.length ? p.withString(rest[0], (s) => go([...done, s], rest.slice(1)))
      : JSON.parse(p.text(p.call(name, ...done))));
    return go([], texts);
  }
  sjis(text) { return this.call('_zqweb_sjis_length', text); }

  // ---- the rows

  build() {
    const list = $('editor-rows');
    for (let i = 0; i < KEYS; i++) {
      const n = i + 1;
      const row = document.createElement('div');
      row.className = 'editor-row';
      const key = document.createElement('span');
      key.className = 'editor-key';
      key.id = `editor-key-${n}`;
      key.textContent = `F${n}`;
      const input = (what, size) => {
        const el = document.createElement('input');
        el.type = 'text';
        el.id = `editor-${what}-${n}`;
        el.className = `editor-${what}`;
        el.size = size;
        el.autocomplete = 'off';
        el.spellcheck = false;
        el.setAttribute('autocapitalize', 'off');
        el.setAttribute('aria-labelledby', `editor-key-${n} editor-head-${what}`);
        return el;
      };
      const label = input('label', 5);
      const formula = input('formula', 16);
      formula.inputMode = 'text';
      const reading = document.createElement('p');
      reading.className = 'editor-reading';
      reading.id = `editor-reading-${n}`;
      const note = document.createElement('p');
      note.className = 'editor-note';
      note.id = `editor-note-${n}`;
      note.hidden = true;
      label.setAttribute('aria-describedby', note.id);
      formula.setAttribute('aria-describedby', `${note.id} ${reading.id}`);
      row.append(key, label, formula, reading, note);
      list.append(row);
      const r = {n, label, formula, reading, note, refused: '', good: {label: '', formula: ''}};
      for (const el of [label, formula]) {
        el.addEventListener('input', (e) => { if (!e.isComposing) this.typed(r, el); });
        el.addEventListener('compositionend', () => this.typed(r, el));
      }
      this.rows.push(r);
    }
  }

  // The rows as the running calculator read its definition files.
  fill() {
    const keys = this.call('_zqweb_formula_keys');
    const drive = this.page.p.layout.drive_a;
    this.source = this.call('_zqweb_definition_lines', `${drive}/zqcalc.def`);
    this.source.own = Boolean(this.page.files.stored.load().files['zqcalc.def']);
    this.rows.forEach((r, i) => {
      r.label.value = r.good.label = keys[i].label;
      r.formula.value = r.good.formula = keys[i].formula;
      r.refused = '';
    });
    this.describeAll();
  }

  // What was typed, taken when it fits a definition file's line, else put
  // back as it was, with the reason.
  typed(row, el) {
    const what = el === row.label ? 'label' : 'formula';
    const why = this.refusal(what, el.value);
    if (why) {
      const caret = Math.max(0, (el.selectionStart ?? el.value.length) - (el.value.length - row.good[what].length));
      el.value = row.good[what];
      el.setSelectionRange(caret, caret);
      row.refused = why;
      $('editor-live').textContent = why;  // the row shows it; a screen reader hears it
    } else {
      row.good[what] = el.value;
      row.refused = '';
    }
    this.describe(row);
  }

  // Why `text` cannot be a key's label or formula, or ''.
  refusal(what, text) {
    if (text.includes(';')) return t('“;” starts a comment in a definition file: a key cannot hold it.');
    // Half of a pair of UTF-16 units (some ways of typing hand them over
    // one at a time) is no character at all.
    const {bytes, missing} = LONE_SURROGATE.test(text) ? {bytes: -1, missing: '\ufffd'} : this.sjis(text);
    if (missing) return t('{1} has no Shift-JIS form, which the calculator reads: it cannot be typed here.', `“${missing}”`);
    if (what === 'label' && bytes > LABEL_BYTES) {
      return t('A label takes at most 4 bytes (a full-width character takes 2): “{1}” would take {2}.', text, bytes);
    }
    if (what === 'formula' && bytes > FORMULA_BYTES) {
      return t('A formula takes at most {1} bytes: the calculator reads no more of a line.', FORMULA_BYTES);
    }
    return '';
  }

  // What keeps the row from being saved, or '', and which field it is in.
  fault(row) {
    const label = row.label.value, formula = row.formula.value.trim();
    if (!label && !formula) return {on: 'label', text: t('A key with no label and no formula does nothing: give it both.')};
    if (!label) return {on: 'label', text: t('Give the key a label: without one the calculator takes the formula for it.')};
    if (/^[ \t]/.test(label)) return {on: 'label', text: t('A label cannot begin with a blank: the calculator skips it.')};
    const check = this.call('_zqweb_formula_check', label, formula);
    if (check.fault) return {on: 'formula', text: t('The formula cannot be read: {1}.', check.fault), check};
    return {on: '', text: '', check};
  }

  describeAll() {
    for (const r of this.rows) this.describe(r);
    this.describeSource();
  }

  // The row's reading and example as the program gives them, and what is
  // wrong with it.
  describe(row) {
    const fault = this.fault(row);
    const check = fault.check || (row.formula.value.trim() ? this.call('_zqweb_formula_check', row.label.value || ' ',
      row.formula.value.trim()) : null);
    const lines = [];
    if (check && row.formula.value.trim()) {
      lines.push(check.reading ? `${check.action}: ${check.reading}` : check.action);
      if (check.example) lines.push(t('example: {1}', check.example));
    }
    markJapanese(row.reading, lines.join('\n'));
    row.reading.hidden = !lines.length;
    const note = row.refused || fault.text;
    markJapanese(row.note, note);
    row.note.hidden = !note;
    row.note.classList.toggle('refused', Boolean(row.refused) && !fault.text);
    row.label.setAttribute('aria-invalid', String(fault.on === 'label'));
    row.formula.setAttribute('aria-invalid', String(fault.on === 'formula'));
  }

  // Where the keys came from, and what saving does with the file's other lines.
  describeSource() {
    const {lines, lost, own} = this.source;
    const others = lines.filter((l) => !KEY_LINE.test(l) && l.trim()).length;
    const unread = lines.filter((l) => KEY_LINE.test(l)).length - this.readLines().size;
    const parts = [own ? t('The keys of your zqcalc.def.') : t('The keys of the shipped definition file.')];
    parts.push(own
      ? t('Saving writes your zqcalc.def afresh: the ten keys as shown here, its other lines ({1}) as they are.', others)
      : t('Saving makes it your own zqcalc.def: the ten keys as shown here, the shipped file’s other lines as they are.'));
    if (unread > 0) parts.push(t('Lines for formula keys that the calculator does not read ({1}) are left out.', unread));
    if (lost > 0) parts.push(t('Lines that are not text ({1}) are left out.', lost));
    $('editor-source').textContent = parts.join(language() === 'ja' ? '' : ' ');
  }

  // The lines (by index) the frame reads for the ten keys: for each, the
  // first that begins with it.
  readLines() {
    const read = new Set();
    const {lines} = this.source;
    for (let n = 1; n <= KEYS; n++) {
      const at = lines.findIndex((l) => l.replace(/^[ \t]*/, '').startsWith(`zqcalc_F${n}`));
      if (at >= 0) read.add(at);
    }
    return read;
  }

  // ---- the file

  // The file as saving writes it, or null (with the rows' faults said) when
  // a row cannot be saved. The ten keys' lines stand together in order (F1
  // before F10, which it would otherwise be read from) where the file had
  // its first key line; its other lines, and the comments of its key lines,
  // stay.
  text() {
    const faulty = this.rows.filter((r) => this.fault(r).text);
    if (faulty.length) {
      for (const r of this.rows) this.describe(r);
      $('editor-status').textContent = t('Not saved: {1} cannot be saved as they are.', faulty.map((r) => `F${r.n}`).join(', '));
      (this.fault(faulty[0]).on === 'label' ? faulty[0].label : faulty[0].formula).focus();
      return null;
    }
    const keyLines = this.rows.map((r) => {
      const label = r.label.value.replace(/[ \t]+$/, '');
      const pad = ' '.repeat(LABEL_BYTES - this.sjis(label).bytes);
      const formula = r.formula.value.trim();
      return (formula ? `zqcalc_F${r.n} ${label}${pad} ${formula}` : `zqcalc_F${r.n} ${label}`);
    });
    const {lines} = this.source;
    const read = this.readLines();
    const comments = [...read].sort((a, b) => a - b).map((i) => lines[i]).filter((l) => l.includes(';'))
      .map((l) => l.slice(l.indexOf(';')));
    const out = [];
    let placed = false;
    lines.forEach((line) => {
      if (!KEY_LINE.test(line)) return out.push(line);
      if (!placed) out.push(...comments, ...keyLines);
      placed = true;
    });
    if (!placed) out.push(...keyLines);
    while (out.length && out[out.length - 1] === '') out.pop();
    return `${out.join('\r\n')}\r\n`;
  }

  async save() {
    const text = this.text();
    if (text === null) return;
    const bytes = new TextEncoder().encode(text);
    if (bytes.length > DEF_LIMIT) {
      $('editor-status').textContent = t('Not saved: the file would be {1} bytes, longer than the {2} a definition file may be.',
        bytes.length.toLocaleString('en'), DEF_LIMIT.toLocaleString('en'));
      return;
    }
    const wanted = this.rows.map((r) => [r.label.value.replace(/[ \t]+$/, ''), r.formula.value.trim()]);
    const kept = await this.page.files.useEdited(bytes);
    this.fill();
    // A ZQ.def of the user's is read first: the keys it gives stay its own.
    const shared = this.rows.filter((r, i) => r.label.value !== wanted[i][0] || r.formula.value !== wanted[i][1]);
    $('editor-status').textContent = [t('Saved: the calculator uses your zqcalc.def now.'), kept,
      shared.length ? t('{1} stay as your ZQ.def gives them: the calculator reads that file first.',
        shared.map((r) => `F${r.n}`).join(', ')) : ''].join(' ').trim();
  }

  download() {
    const text = this.text();
    if (text === null) return null;
    download(new Blob([text], {type: 'text/plain;charset=utf-8'}), 'zqcalc.def');
    $('editor-status').textContent = t('zqcalc.def is downloaded as these keys make it.');
    return text;
  }

  async shipped() {
    await this.page.files.shippedFiles();
    this.fill();
    $('editor-status').textContent = t('Back to the shipped definition file.');
  }
}
