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
  ['"ESC (end)"', 'ends the calculator as ESC does; any key or tap starts it again'],
  ['"Whole screen"', 'shows the whole machine screen instead of the calculator\'s window alone'],
  ['"4:3"', 'stretches the picture to the original monitor\'s shape'],
  ['"Full screen"', 'the page on the whole screen, where the browser has it'],
  ['"Copy link"', 'copies a link that types the calculation so far'],
  ['"Load definition files"', 'uses your zqcalc.def (or ZQ.def, the shared file), kept for your next visit'],
  ['"Copy tape", "Save tape", "Clear tape"', 'the tape of your calculations: kept across visits, copied, saved as a text file, cleared'],
];

// A button's accessible name: its label and what it does, the formula keys
// with their formulas.
export function buttonName(key) {
  if (!key) return '';
  if (key.formula) return `formula key F${key.button - 26}, ${key.label} = ${key.formula}`;
  const digit = /^digit (\d)$/.exec(key.action);
  if (digit) return digit[1];
  // The first words of what it does; the button's description has the rest.
  return `${key.label}, ${key.action.split(/[:;(]/)[0].trim()}`;
}

// What a key does, for the help table and the button's description.
function doesText(key) {
  if (key.formula && key.action.startsWith('computes ')) return `${key.label} = ${key.formula}`;
  if (key.formula) return `${key.label} = ${key.formula}: ${key.action}`;
  return key.action;
}

export function buttonDescription(key) {
  if (!key) return '';
  return key.keyboard ? `${doesText(key)}. Keyboard: ${key.keyboard}` : doesText(key);
}

function row(cells) {
  const tr = document.createElement('tr');
  cells.forEach((text, i) => {
    const cell = document.createElement(i === 0 ? 'th' : 'td');
    if (i === 0) cell.scope = 'row';
    cell.textContent = text;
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
    const keys = this.keys();
    if (keys.length) {
      $('help-keys').tBodies[0].replaceChildren(...keys.map((k) => row([k.label, k.keyboard || '(none)', doesText(k)])));
    }
    if (!this.dialog.open) this.dialog.showModal();
  }
}
