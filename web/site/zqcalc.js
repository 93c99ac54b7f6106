// The page of the web edition: the program (program.js, WebAssembly) shows
// its screen on the canvas and sleeps in its key wait; this module feeds it
// keys, taps, pastes and key scripts, plays its beeper, mirrors its display
// for screen readers, shows the paper tape (kept across visits), keeps the
// user's definition files, and offers the global `zqcalc` API: state(),
// type(script), pixels(), tape(), link(). The view (view.js, which the
// page's first script has made and shown the first frame in), the help
// (help.js), the storage (storage.js), the loading (loading.js), the paper
// tape (tape.js), the clipboard (clipboard.js), the files (files.js) and
// the formula-key editor (editor.js) are modules of their own.
import {Help, buttonDescription, buttonName, withJapanese} from './help.js';
import {chosenLanguage, language, onLanguage, t, useLanguage} from './lang.js';
import {LoadError, loadGlyphs, loadProgram, loaded, showFailure} from './loading.js';
import {KeptValues} from './storage.js';
import {PageClipboard, isTextField} from './clipboard.js';
import {PageFiles} from './files.js';
import {TapePanel} from './tape.js';

const W = 640, H = 400;
// A link's keys are typed this many characters of script at a time, the
// page drawn and answering between them.
const SCRIPT_PIECE = 50;

const $ = (id) => document.getElementById(id);

// ---- the program and its calls

// Calls between the page and the program, counted for the benchmark: the
// page's calls of the program, its wakes of the sleeping program, and the
// program's calls of the page.
const crossings = {count: 0};


class Program {
  constructor(module) {
    this.m = module;
    this.input = this.call('_zqweb_input');
    // Where an event goes in the program's memory (web/page.h: PageInput),
    // its kinds and drive A:'s folder, as the program says.
    this.layout = JSON.parse(this.text(this.call('_zqweb_layout')));
    this.fields = this.layout.input;
  }
  call(name, ...args) {
    crossings.count++;
    return this.m[name](...args);
  }
  withString(s, f) {
    const n = this.m.lengthBytesUTF8(s) + 1;
    const p = this.call('_malloc', n);
    this.m.stringToUTF8(s, p, n);
    try { return f(p, n - 1); } finally { this.call('_free', p); }
  }
  text(ptr) { return this.m.UTF8ToString(ptr); }
  run(args, kept) {
    this.withString(kept, (k) => this.withString(args.join('\n'), (p) => this.call('_zqweb_run', p, k)));
  }
  // What is wrong with a kept text ('' for nothing), and what the program leaves to keep.
  keptProblem(kept) { return this.withString(kept, (p) => this.text(this.call('_zqweb_kept_problem', p))); }
  kept() { return this.text(this.call('_zqweb_kept')); }
  // What a definition file on drive A: gives each key, as the running calculator read it.
  definitionReport(path, name) {
    return this.withString(path, (p) => this.withString(name, (n) => this.text(this.call('_zqweb_definition_report', p, n))));
  }
  // Scripts cross with their length: a NUL in one is a fault to report, not its end.
  type(script) { return this.withString(script, (p, n) => this.text(this.call('_zqweb_type', p, n))); }
  // The number of keys a pasted text holds (typed into a run, if one is on).
  paste(text) { return this.withString(text, (p) => this.call('_zqweb_paste', p)); }
  record() { return this.text(this.call('_zqweb_record')); }
  stop() { this.call('_zqweb_stop'); }
  state() { return JSON.parse(this.text(this.call('_zqweb_state'))); }
  // The display as a plain number.
  display() { return this.text(this.call('_zqweb_display')); }
  picture() { return new Uint8ClampedArray(this.m.HEAPU8.buffer, this.call('_zqweb_picture'), W * H * 4).slice(); }
  keyHelp() { return JSON.parse(this.text(this.call('_zqweb_key_help'))); }
  setLanguage(lang) { this.withString(lang, (p) => this.call('_zqweb_set_language', p)); }
  scriptFault(script) { return this.withString(script, (p, n) => this.text(this.call('_zqweb_script_fault', p, n))); }
  // The calculator's window on the screen, machine pixels.
  calculatorRect() {
    const p = this.call('_malloc', 16);
    try {
      this.call('_zqweb_calculator_rect', p);
      const r = new Int32Array(this.m.HEAPU8.buffer, p, 4);
      return {x: r[0], y: r[1], w: r[2], h: r[3]};
    } finally {
      this.call('_free', p);
    }
  }

  // The page's clock, for the program to follow as it wakes.
  setNow() { this.m.HEAPF64[(this.input + this.fields.now) >> 3] = performance.now(); }
  // An event for the program, written into its memory; its slot, to read
  // back whether the program took it once it has been handed over.
  put(event) {
    const count = this.input + this.fields.count;
    if (this.m.HEAP32[count >> 2] >= this.fields.most) this.takeInput();
    const at = this.input + this.fields.events + this.m.HEAP32[count >> 2] * this.fields.size;
    const i32 = (field, v) => { this.m.HEAP32[(at + this.fields[field]) >> 2] = v; };
    i32('kind', event.kind);
    i32('code', event.code || 0);
    for (const f of ['shift', 'caps', 'alt', 'ctrl', 'repeat']) i32(f, event[f] ? 1 : 0);
    i32('taken', 0);
    this.m.stringToUTF8(event.place || '', at + this.fields.place, this.fields.text);
    this.m.stringToUTF8(event.typed || '', at + this.fields.typed, this.fields.text);
    this.m.HEAP32[count >> 2]++;
    return at;
  }
  taken(at) { return this.m.HEAP32[(at + this.fields.taken) >> 2] !== 0; }
  takeInput() {
    this.setNow();
    this.call('_zqweb_take_input');
  }
}

// ---- the beeper: a square wave near 2 kHz, after the first gesture

class Beeper {
  constructor() { this.ctx = null; this.muted = false; this.until = 0; }
  wake() {
    if (!this.ctx) {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      this.ctx = new AudioContext();
      this.gain = this.ctx.createGain();
      this.gain.gain.value = 0;
      this.gain.connect(this.ctx.destination);
      const osc = this.ctx.createOscillator();
      osc.type = 'square';
      osc.frequency.value = 2000;
      osc.connect(this.gain);
      osc.start();
    }
    if (this.ctx.state === 'suspended') this.ctx.resume();
  }
  play(events) {
    if (!this.ctx || this.muted || this.ctx.state !== 'running') return;
    // Times are machine microseconds from the first change; a batch starts
    // now, or after what is still playing.
    const start = Math.max(this.ctx.currentTime + 0.01, this.until);
    for (const e of events) {
      const t = start + e.time / 1e6;
      this.gain.gain.setValueAtTime(e.on ? 0.08 : 0, t);
      this.until = Math.max(this.until, t);
    }
  }
  setMuted(m) {
    this.muted = m;
    if (m && this.ctx) this.gain.gain.cancelScheduledValues(0), this.gain.gain.setValueAtTime(0, this.ctx.currentTime);
  }
}

// ---- the page

class Page {
  constructor(program, canvas, view) {
    this.p = program;
    this.view = view;
    this.files = new PageFiles(this);
    this.clipboard = new PageClipboard(this);
    this.paper = new TapePanel($('tape'),
      (problem) => this.message($('message').hidden ? problem : `${$('message').textContent} ${problem}`));
    this.keptValues = new KeptValues();
    this.canvas = canvas;
    this.beeper = new Beeper();
    this.running = false;
    this.restartAfterEnd = false;  // the run ends for a new one, started at once
    this.stayEnded = false;       // the run ends for good (end())
    this.wakeProgram = null;  // wakes the sleeping program, at once
    this.sleepTimer = 0;
    this.settledNow = true;   // at the last notice every key was used up
    this.sleeps = 0;        // the program's sleeps in its key wait, for the tests
    this.settled = [];      // resolvers of type() and idle promises
    this.started = [];      // resolvers waiting for a new run to start
    this.buttonsKey = '';
    this.liveText = '';
    this.args = [];
    this.drawn = null;      // resolves at the first picture
    this.firstDraw = new Promise((r) => { this.drawn = r; });
  }

  // Called by the program (web/js_page.cpp): what changed, then its sleep.
  notice(n, wake) {
    crossings.count++;
    if (n.rows > 0) this.show(n.rgba, n.firstRow, n.rows);
    if (n.beeps) {
      const events = [];
      for (let i = 0; i < n.beeps.length; i += 2) events.push({time: n.beeps[i], on: n.beeps[i + 1] !== 0});
      this.beeper.play(events);
    }
    if (n.tape) for (const line of n.tape.slice(0, -1).split('\n')) this.paper.add(line);
    if (n.buttons !== null) {
      // The buttons move with the window, and take a new run's labels.
      this.updateButtons(JSON.parse(n.buttons));
      this.view.follow(this.p.calculatorRect());
      if (this.help && this.help.isOpen) this.help.open();
    }
    if (n.live !== null) this.updateLive(n.live);
    this.settledNow = n.settled;
    this.resolveSettled();
    if (!n.sleep) return wake();
    this.sleep(n.ms, wake);
  }
  show(ptr, first, count) {
    this.view.show(new Uint8ClampedArray(this.p.m.HEAPU8.buffer, ptr + first * W * 4, count * W * 4), first, count);
    if (this.drawn) { this.drawn(performance.now()); this.drawn = null; }
  }
  // Until a key or a stop, or `ms` (none when negative); the timer's
  // longest delay is some 24 days.
  sleep(ms, wake) {
    this.sleeps++;
    this.wakeProgram = wake;
    this.sleepTimer = ms >= 0 ? setTimeout(() => this.wake(), Math.min(ms, 0x7fffffff)) : 0;
  }
  ended(status) {
    crossings.count++;
    this.running = false;
    // The rate and the memory stay for the next run, as on a desk calculator.
    if (status !== 2) {
      const problem = this.keptValues.save(this.p.kept());
      if (problem) this.message(problem);
    }
    this.updateButtons([]);
    if (this.stayEnded) {
      $('ended').hidden = false;
      $('live').textContent = t('The calculator has ended. Press any key or tap to start it again.');
      this.resolveSettled();
      return;
    }
    // ESC ends the calculator, as on the PC-9801, and the page starts it
    // again at once: the key typed next goes to the new run, and what waits
    // for the calculator to settle waits for that run.
    if (!this.restartAfterEnd) $('live').textContent = t('ESC: the calculator started again.');
    this.restartAfterEnd = true;
    setTimeout(() => { if (!this.running) this.start(); }, 0);
  }
  // Ends the run and leaves the calculator ended until a key, a tap or a
  // script starts it (the benchmark's headless runs need it ended).
  end() {
    if (!this.running) return Promise.resolve();
    this.stayEnded = true;
    const done = this.whenSettled();
    this.p.stop();
    this.wake();
    return done;
  }

  // The sleeping program woken: it runs at once, within this call, until it
  // sleeps again (or ends). Not asleep: it takes the page's events now.
  wake() {
    clearTimeout(this.sleepTimer);
    const wake = this.wakeProgram;
    this.wakeProgram = null;
    if (!wake) return this.p.takeInput();
    crossings.count++;
    this.p.setNow();
    wake();
  }
  resolveSettled() {
    // A run that is being ended for a new one settles nothing: what the
    // caller waits for is the new run.
    if (this.restartAfterEnd) return;
    if (this.running && !this.settledNow) return;
    const all = this.settled;
    this.settled = [];
    for (const r of all) r();
  }
  whenSettled() { return new Promise((r) => this.settled.push(r)); }

  // A run of the program with the page's files on drive A:.
  start() {
    this.files.putOnDrive();
    $('ended').hidden = true;
    this.stayEnded = false;
    this.restartAfterEnd = false;
    let kept = this.keptValues.load();
    const damaged = this.p.keptProblem(kept);
    if (damaged) {
      this.message(t('The tax rate and the memory kept in the browser’s storage are damaged ({1}): '
        + 'the calculator starts without them.', damaged));
      this.keptValues.drop();
      kept = '';
    }
    this.running = true;
    this.settledNow = true;
    this.p.setNow();
    this.p.run(this.args, kept);
    const waiting = this.started;
    this.started = [];
    for (const r of waiting) r();
  }
  // Ends the run the way ESC ends it, and starts a new one.
  restart() {
    if (!this.running) return this.start();
    this.restartAfterEnd = true;
    this.p.stop();
    this.wake();
  }

  type(script) {
    // Keys typed while a run is ended for a new one go to the new one.
    if (this.restartAfterEnd) return new Promise((r) => this.started.push(r)).then(() => this.type(script));
    const error = this.p.type(script);
    if (error) return Promise.reject(new Error(error));
    if (!this.running) return Promise.resolve();
    this.settledNow = false;
    const done = this.whenSettled();
    this.wake();
    return done;
  }
  // An event handed to the program; true when it was the calculator's.
  input(event) {
    if (!this.running) return false;
    const at = this.p.put(event);
    this.wake();
    return this.p.taken(at);
  }
  // A key typed without modifiers (a button's, the page's ESC).
  key(code) { this.input({kind: this.p.layout.press, code}); }

  // ---- input

  onKeyDown(e) {
    // Tab moves between the screen and the page's controls, as everywhere on
    // the web, and a control keeps the keys that work it; the other keys
    // still go to the calculator.
    if (e.key === 'Tab' || e.isComposing || this.help.isOpen || this.editor?.isOpen) return;
    if (isControlKey(e)) return;
    if (e.key === '?' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      this.help.open();
      return;
    }
    this.beeper.wake();
    if (e.metaKey && !e.ctrlKey) {
      if (e.code === 'KeyC') this.clipboard.copyDisplay(e);
      return;  // the system's own shortcuts
    }
    // Alt with a key is the browser's (Alt+Left: back), not the calculator's
    // GRPH, which it has no use for.
    if (e.altKey && !e.ctrlKey && !/^(Alt|AltGraph)$/.test(e.key)) return;
    if (!this.running) {
      // The key that starts the calculator is typed into it too.
      if (['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) return;
      this.start();
    }
    if (e.ctrlKey && (e.code === 'KeyC' || e.key === 'c')) return;  // the copy event follows
    if (e.ctrlKey && (e.code === 'KeyV' || e.key === 'v')) return;  // the paste event follows
    // The event as it came: the program makes the key of it.
    const taken = this.input({kind: this.p.layout.key, place: e.code || '', typed: e.key || '', shift: e.shiftKey,
      caps: e.getModifierState && e.getModifierState('CapsLock'), alt: e.altKey, ctrl: e.ctrlKey, repeat: e.repeat});
    if (taken) e.preventDefault();  // the other keys stay the browser's
  }
  paste(text) {
    if (this.restartAfterEnd) return new Promise((r) => this.started.push(r)).then(() => this.paste(text));
    if (!this.running) {
      if (!this.p.paste(text)) return Promise.resolve();
      this.start();
    }
    if (!this.p.paste(text)) return Promise.resolve();
    this.settledNow = false;
    const done = this.whenSettled();
    this.wake();
    return done;
  }

  // ---- what the page shows besides the canvas

  // The buttons named again in the page's language.
  relabel() {
    this.buttonsKey = '';
    this.updateButtons(this.buttons || []);
  }
  updateButtons(buttons) {
    const key = JSON.stringify(buttons);
    if (key === this.buttonsKey) return;
    this.buttonsKey = key;
    this.buttons = buttons;
    const keys = buttons.length ? this.p.keyHelp().keys : [];
    const layer = $('buttons');
    layer.replaceChildren();
    // In the order they are seen, row by row from the top, each row from the
    // left, so that a screen reader meets them as the eye does.
    const seen = [...buttons].sort((a, b) => a.y - b.y || a.x - b.x);
    for (const b of seen) {
      const el = document.createElement('button');
      el.className = 'key';
      el.tabIndex = -1;  // the keyboard types keys itself; the layer is for pointers and readers
      el.dataset.button = b.index;
      el.style.left = `${(b.x / W) * 100}%`;
      el.style.top = `${(b.y / H) * 100}%`;
      el.style.width = `${(b.w / W) * 100}%`;
      el.style.height = `${(b.h / H) * 100}%`;
      const help = keys.find((k) => k.button === b.index);
      // Named by its content, so that Japanese in it is marked as such.
      el.append(withJapanese(document.createElement('span'), buttonName(help) || b.label || `button ${b.index}`));
      el.firstChild.className = 'readers-only';
      el.title = buttonDescription(help);
      el.addEventListener('pointerdown', (ev) => {
        ev.preventDefault();
        this.beeper.wake();
        this.key(b.key);
        this.canvas.focus();
      });
      el.addEventListener('click', (ev) => {
        if (ev.detail === 0) this.key(b.key);  // from the keyboard or a screen reader
      });
      layer.append(el);
    }
  }
  // What the keys did, as the program words it (host/announcement.h).
  updateLive(text) {
    if (text === this.liveText) return;
    this.liveText = text;
    $('live').textContent = text;
  }

  message(text) {
    $('message').textContent = text;
    $('message').hidden = !text;
    this.view.fit();
  }
}

// A key that works the page's control in focus: Space for any control, Enter
// for one that Enter works (not a check box, which leaves it to the
// calculator), any key in a text field.
function isControlKey(e) {
  const control = e.target.closest && e.target.closest('button, input, label.file, a, dialog');
  if (!control) return false;
  if (isTextField(control)) return true;
  if (e.key === ' ') return true;
  return e.key === 'Enter' && !(control.matches('input') && control.type === 'checkbox');
}

// ---- start

// A link's keys, checked whole first and then typed a piece at a time, so
// that a long script leaves the page drawn and answering.
async function typeLinkKeys(page, keys) {
  const fault = page.p.scriptFault(keys);
  if (fault) throw new Error(fault);
  const steps = keys.match(/\{[^}]*\}|[\s\S]/g) || [];
  for (let i = 0; i < steps.length;) {
    let piece = '';
    while (i < steps.length && piece.length < SCRIPT_PIECE) piece += steps[i++];
    await page.type(piece);
    if (i < steps.length) await new Promise((r) => setTimeout(r, 0));
  }
}

function crashed(what) {
  showFailure(t('The calculator stopped with an error ({1}). Press “Start again” to go on: your tape and your '
    + 'definition files are kept.', what));
}

// The keys typed and the buttons tapped before the program answered, in
// their order (after a link's keys): a tap types the button at its place.
function typeEarly(page, input) {
  for (const k of input) {
    if (k.tap) {
      const {x, y} = k.tap;
      const b = (page.buttons || []).find((b) => x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h);
      if (b) page.key(b.key);
      continue;
    }
    page.onKeyDown({...k, target: page.canvas, isComposing: false, getModifierState: (m) => m === 'CapsLock' && k.caps,
      preventDefault() {}});
  }
}

async function main() {
  // The view and the first frame, and the keys and taps kept meanwhile: the page's first script's.
  const first = window.zqcalcFirst;
  const view = first.view;
  view.t = t;
  const notLoaded = () => t('The page’s Japanese words did not load: it stays in English. Reload the page to try again.');
  await useLanguage(chosenLanguage()).catch(() => {
    $('message').textContent = notLoaded();
    $('message').hidden = false;
  });
  const canvas = $('screen');
  if (language() !== 'en') view.fit();  // laid out again in the page's words
  // For the benchmark: when the calculator is first seen, the build's picture or the program's.
  let drawn;
  window.zqcalcFirstSeen = Promise.race([first.seen, new Promise((seen) => { drawn = seen; })]);
  let module;
  try {
    module = await loadProgram({onAbort: (what) => crashed(what)});
  } catch (e) {
    showFailure(e instanceof LoadError ? e.message : t('The calculator could not load ({1}). Reload the page to try again.', e.message));
    return;
  }
  const page = new Page(new Program(module), canvas, view);
  module.page = page;  // the program calls the page through it (web/js_page.cpp)
  page.firstDraw.then(drawn);
  const crash = (e) => {
    if (e instanceof WebAssembly.RuntimeError) crashed(e.message);
  };
  window.addEventListener('error', (e) => crash(e.error));
  window.addEventListener('unhandledrejection', (e) => crash(e.reason));
  page.help = new Help(() => (page.running ? page.p.keyHelp() : {keys: [], notes: []}), () => canvas.focus());
  // The program speaks the page's language; a change of it is said at once
  // everywhere, and kept.
  page.p.setLanguage(language());
  $('language').value = language();
  $('language').addEventListener('change', (e) => useLanguage(e.target.value, true).catch(() => {
    e.target.value = language();
    page.message(notLoaded());
  }));
  onLanguage((lang) => {
    page.p.setLanguage(lang);
    page.relabel();
    view.fullscreenLabel();
    view.placeTape();
    if (page.help.isOpen) page.help.open();
  });

  const params = new URLSearchParams(location.search);
  page.args = (params.get('args') || '').split(/\s+/).filter(Boolean);
  const keys = params.get('keys') || '';

  window.addEventListener('pagehide', () => page.paper.keep(true));
  document.addEventListener('keydown', (e) => page.onKeyDown(e));
  document.addEventListener('copy', (e) => page.clipboard.copyDisplay(e));
  document.addEventListener('paste', (e) => {
    if (isTextField(e.target) && e.target.id !== 'paste-field') return;
    e.preventDefault();
    $('paste-box').hidden = true;
    page.paste(e.clipboardData ? e.clipboardData.getData('text') : '');
  });
  $('paste-field').addEventListener('change', (e) => {
    page.paste(e.target.value);
    e.target.value = '';
    $('paste-box').hidden = true;
  });
  canvas.addEventListener('pointerdown', () => {
    page.beeper.wake();
    if (!page.running) page.start();
  });
  $('ended').addEventListener('pointerdown', () => page.start());
  $('esc').addEventListener('click', () => {
    page.beeper.wake();
    if (!page.running) return page.start();
    page.input({kind: page.p.layout.key, place: 'Escape', typed: 'Escape'});  // as the keyboard's ESC
  });
  $('copy').addEventListener('click', () => page.clipboard.copyNumber());
  $('paste').addEventListener('click', () => page.clipboard.pasteClipboard());
  $('mute').addEventListener('change', (e) => page.beeper.setMuted(e.target.checked));
  $('save').addEventListener('click', () => page.files.savePicture());
  $('copy-tape').addEventListener('click', () => {
    page.clipboard.copyTape();
    $('live').textContent = t('The tape is copied.');
  });
  $('save-tape').addEventListener('click', () => page.files.saveTape());
  $('clear-tape').addEventListener('click', () => {
    page.paper.clear();
    $('undo-clear-tape').hidden = !page.paper.cleared;
    $('live').textContent = t('The tape is cleared.');
  });
  $('undo-clear-tape').addEventListener('click', () => {
    page.paper.undoClear();
    $('undo-clear-tape').hidden = true;
    $('live').textContent = t('The tape is back.');
  });
  $('copy-link').addEventListener('click', () => page.clipboard.copyLink());
  $('files').addEventListener('change', (e) => {
    page.files.loadFiles([...e.target.files]);
    e.target.value = '';
    canvas.focus();
  });
  $('shipped').addEventListener('click', () => page.files.shippedFiles());
  // The formula-key editor's module comes when it is first wanted.
  $('edit-keys').addEventListener('click', async () => {
    if (!page.editor) {
      const {FormulaEditor} = await import('./editor.js');
      page.editor ||= new FormulaEditor(page, () => canvas.focus());
    }
    page.editor.open();
  });
  $('shipped-download').addEventListener('click', () => page.files.downloadShipped());
  $('def-report').addEventListener('toggle', () => view.fit());
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) page.files.loadFiles([...e.dataTransfer.files]);
  });
  // A click on a tool, and a file chosen, leave the keyboard with the
  // calculator: Enter and Space typed next are its keys, not the tool's again.
  // (The tape's toggle gives the tape the keyboard where it floats, the
  // editor's button its dialog.)
  for (const tool of document.querySelectorAll('#tools button:not(#tape-toggle):not(#edit-keys), #tools input[type=checkbox]')) {
    tool.addEventListener('click', (e) => { if (e.detail > 0) canvas.focus(); });
  }
  canvas.focus();

  // A link's keys are typed before any others.
  let linkTyped = Promise.resolve();
  window.zqcalc = {
    state: () => page.p.state(),
    // On an ended program an empty script changes nothing; any other starts it again.
    type: async (script) => {
      await linkTyped;
      if (!page.running && script) page.start();
      return page.type(script);
    },
    pixels: async () => {
      await page.glyphs;
      return page.p.picture();
    },
    // The paper tape's lines, kept across visits.
    tape: () => page.paper.lines.slice(),
    link: () => page.clipboard.link(),
    // For the benchmark: the first picture's time after navigation (ms), and
    // a headless run of a script in a machine of its own (ms it took).
    firstDraw: page.firstDraw,
    // For the tests: how often the program has gone to sleep in its key wait.
    sleeps: () => page.sleeps,
    // For the benchmark: the calls between the page and the program so far.
    crossings: () => crossings.count,
    // Ends the calculator and leaves it ended (for headlessRun).
    end: () => page.end(),
    // Only while the page's program has ended: the runs share its module data.
    headlessRun: (script) => {
      if (page.running) throw new Error('the calculator is running: end it (zqcalc.end()) first');
      return page.p.withString(script, (p) => page.p.call('_zqweb_bench_run', p));
    },
  };

  const problem = page.paper.showKept();
  page.start();
  loaded();
  // The keys and taps of the wait, after a link's keys.
  const early = first.taken();
  // The first picture is up (or waits for a glyph it lacks): now the rest of
  // the glyphs and the offline copy, which it did not wait for.
  page.glyphs = loadGlyphs(module).then(() => page.wake(), (e) => {
    showFailure(e instanceof LoadError ? e.message : t('The calculator’s characters could not load ({1}). Reload the page to try again.', e.message));
  });
  page.glyphs.then(() => import('./offline.js')).catch(() => {});
  if (problem) page.message([$('message').hidden ? '' : $('message').textContent, problem].join(' ').trim());
  if (keys) linkTyped = typeLinkKeys(page, keys).catch((e) => page.message(t('The link’s keys were not typed: {1}', e.message)));
  if (early.length) linkTyped = linkTyped.then(() => typeEarly(page, early));
  document.documentElement.dataset.ready = 'yes';
}

main();
