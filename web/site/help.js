// The help panel: every key of the running calculator with the keyboard
// keys that type it, what it does in plain words and each formula key's
// formula, as the program gives them from its one key table and the
// definition file in use; then the page's own keys and controls. The same
// words name the calculator's buttons for screen readers.

import {markJapanese, t} from './lang.js';

const $ = (id) => document.getElementById(id);

// The page's own keys and controls, every one of them, in the page's language.
const pageKeys = () => [
  ['?', t('shows this help; Esc or “Close” hides it')],
  ['Tab', t('moves between the calculator and the page’s controls')],
  [t('Ctrl+C (Cmd+C), “Copy”'), t('copies the number on the display')],
  [t('Ctrl+V (Cmd+V), “Paste”'), t('types the digits, point and operators of the clipboard')],
  [t('Scroll Lock, Kana'), t('kana lock on or off: with it on, the keys type Japanese kana as on the PC-9801, and the calculator’s keys do not answer')],
  [t('Esc, “Start afresh (ESC)”'), t('ends the calculator as ESC does on the PC-9801 and starts it again at once: the display and the pending operation are cleared')],
  [t('“Whole screen”'), t('shows the whole screen of the PC-9801 instead of the calculator’s window alone')],
  [t('“4:3”'), t('stretches the picture to the shape of the PC-9801’s monitor')],
  [t('“Mute”'), t('silences the calculator’s key clicks and beeps')],
  [t('“Full screen”'), t('shows the page on the whole screen, where the browser can')],
  [t('“Save picture”'), t('saves the calculator’s screen as a PNG picture')],
  [t('“Copy link”'), t('copies a link that types the calculation so far when opened')],
  [t('“Load definition files”'), t('uses your own zqcalc.def (or ZQ.def, the file the whole suite shares), kept for your next visit, and says what it gives each key and what may be wrong with it')],
  [t('“Download the shipped file”'), t('the shipped zqcalc.def, to start your own from. Its format: a line “zqcalc_F1 LABEL FORMULA” gives formula key 1 a label of 4 bytes (a full-width character takes 2), one blank, and its formula (E the number on the display, T the tax rate, + - * / and brackets; $T sets the rate, $X shows it, ~ takes the root); “zqcalc_＝ RET” puts a button on a key; “;” starts a comment; the first line that begins with a key counts, so put the line of F1 before that of F10')],
  [t('“Edit formula keys”'), t('the ten formula keys as rows of a label and a formula, each read as you type it, with an example the calculator works out; “Save and use” makes them your own zqcalc.def, used at once and kept for your next visit, and “Download zqcalc.def” saves it as a file; Esc or “Close” leaves the editor')],
  [t('“Shipped definitions”'), t('goes back to the definition file the calculator came with')],
  [t('“Tape”, “Copy tape”, “Save tape”, “Clear tape”, “Undo clear”, ×'), t('the paper tape of your calculations, kept across visits: shown or hidden, copied, saved as a text file, cleared (and brought back), closed')],
  [t('“Language”'), t('English or Japanese; the page remembers the choice')],
];

// Japanese inside a text marked as such (lang.js).
export const withJapanese = markJapanese;

// A button's accessible name and description, as the program words them
// (host/key_help.h).
export function buttonName(key) { return key ? key.name : ''; }

export function buttonDescription(key) {
  if (!key) return '';
  return key.keyboard ? t('{1}. Keyboard: {2}', key.description, key.keyboard) : key.description;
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

// The ten digits in one row while each is on its own digit's keys.
function withDigitsInOne(keys) {
  const digits = keys.filter((k) => k.button >= 0 && k.button <= 9);
  const zero = digits.find((k) => k.button === 0);
  if (digits.length !== 10 || !zero || !zero.keyboard.includes('0')
    || !digits.every((k) => k.keyboard === zero.keyboard.replaceAll('0', String(k.button)))) return keys;
  const all = {label: `${zero.label}–${digits.find((k) => k.button === 9).label}`,
    keyboard: zero.keyboard.replaceAll('0', '0–9'), description: t('digits'), formula: ''};
  return [all, ...keys.filter((k) => !digits.includes(k))];
}

export class Help {
  // keys(): the running calculator's key help, [] between runs.
  constructor(keys, onClose) {
    this.keys = keys;
    this.dialog = $('help');
    $('help-open').addEventListener('click', () => this.open());
    $('help-close').addEventListener('click', () => this.dialog.close());
    this.dialog.addEventListener('close', onClose);
  }

  get isOpen() { return this.dialog.open; }

  open() {
    const {keys, notes} = this.keys();
    if (keys.length) {
      $('help-keys').tBodies[0].replaceChildren(...withDigitsInOne(keys).map((k) => row([
        k.formula ? `${k.label} = ${k.formula}` : k.label, k.keyboard || t('(none)'), k.description])));
      $('help-notes').replaceChildren(...notes.map((n) => withJapanese(document.createElement('li'), n)));
    }
    $('help-page').tBodies[0].replaceChildren(...pageKeys().map(row));
    if (!this.dialog.open) this.dialog.showModal();
  }
}
