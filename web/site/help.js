// The help panel: every key of the running calculator with the keyboard
// keys that type it, what it does in plain words and each formula key's
// formula, as the program gives them from its one key table and the
// definition file in use; then the page's own keys and controls. The same
// words name the calculator's buttons for screen readers.

const $ = (id) => document.getElementById(id);

// The page's own keys and controls.
const PAGE_KEYS = [
  ['?', 'shows this help; Esc or "Close" hides it'],
  ['Tab', 'moves between the screen and the page\'s controls (the calculator\'s own TAB is typed by a key script)'],
  ['Ctrl+C (Cmd+C), "Copy"', 'copies the number on the display'],
  ['Ctrl+V (Cmd+V), "Paste"', 'types the digits, point and operators of the clipboard'],
  ['Scroll Lock, Kana', 'kana mode on or off'],
  ['Esc, "Start afresh (ESC)"', 'ends the calculator as ESC does on the PC-9801 and starts it again at once: the display and the pending operation are cleared'],
  ['"Whole screen"', 'shows the whole machine screen instead of the calculator\'s window alone'],
  ['"4:3"', 'stretches the picture to the original monitor\'s shape'],
  ['"Full screen"', 'the page on the whole screen, where the browser has it'],
  ['"Copy link"', 'copies a link that types the calculation so far'],
  ['"Load definition files"', 'uses your zqcalc.def (or ZQ.def, the shared file), kept for your next visit'],
  ['"Copy tape", "Save tape", "Clear tape"', 'the tape of your calculations: kept across visits, copied, saved as a text file, cleared'],
];

// Japanese inside a text as its own language: runs of kana, kanji and
// full-width forms in <span lang="ja">, so a screen reader speaks them with
// a Japanese voice.
const JAPANESE = /[\u3000-\u30ff\u3400-\u9fff\uf900-\ufaff\uff00-\uffef]+/g;
export function withJapanese(el, text) {
  if (document.documentElement.lang === 'ja') { el.textContent = text; return el; }
  const parts = [];
  let at = 0;
  for (const m of text.matchAll(JAPANESE)) {
    if (m.index > at) parts.push(text.slice(at, m.index));
    const span = document.createElement('span');
    span.lang = 'ja';
    span.textContent = m[0];
    parts.push(span);
    at = m.index + m[0].length;
  }
  if (at < text.length) parts.push(text.slice(at));
  el.replaceChildren(...parts);
  return el;
}

// A button's accessible name and description, as the program words them
// (host/key_help.h).
export function buttonName(key) { return key ? key.name : ''; }

export function buttonDescription(key) {
  if (!key) return '';
  return key.keyboard ? `${key.description}. Keyboard: ${key.keyboard}` : key.description;
}

function row(cells) {
  const tr = document.createElement('tr');
  cells.forEach((text, i) => {
    const cell = document.createElement(i === 0 ? 'th' : 'td');
    if (i === 0) cell.scope = 'row';
    withJapanese(cell, text);
    tr.append(cell);
  });
  return tr;
}

export class Help {
  // keys(): the running calculator's key help, [] between runs.
  constructor(keys, onClose) {
    this.keys = keys;
    this.dialog = $('help');
    $('help-open').addEventListener('click', () => this.open());
    $('help-close').addEventListener('click', () => this.dialog.close());
    this.dialog.addEventListener('close', onClose);
    $('help-page').tBodies[0].replaceChildren(...PAGE_KEYS.map(row));
  }

  get isOpen() { return this.dialog.open; }

  open() {
    const {keys, notes} = this.keys();
    if (keys.length) {
      $('help-keys').tBodies[0].replaceChildren(...keys.map((k) => row([
        k.formula ? `${k.label} = ${k.formula}` : k.label, k.keyboard || '(none)', k.description])));
      $('help-notes').replaceChildren(...notes.map((n) => withJapanese(document.createElement('li'), n)));
    }
    if (!this.dialog.open) this.dialog.showModal();
  }
}
