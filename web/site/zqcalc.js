// The page of the web edition: the program (program.js, WebAssembly) shows
// its screen on the canvas and sleeps in its key wait; this module feeds it
// keys, taps, pastes and key scripts, plays its beeper, mirrors its display
// for screen readers, shows the paper tape of the visit, keeps the user's
// definition files, and offers the global `zqcalc` API: state(),
// type(script), pixels(), tape(), link().
import createProgram from './program.js';

const W = 640, H = 400;
const BIOS = {shift: 0x01, caps: 0x02, kana: 0x04, grph: 0x08, ctrl: 0x10};
const STORE = 'zqcalc.files';  // browser storage: {name: base64 text}
const DEF_LIMIT = 32768;       // the frame reads no more of a definition file

// Accessible names of the calculator's buttons, by their index in its table.
const BUTTON_NAMES = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'point',
  'AC, all clear', 'CE, clear entry', 'RM, memory recall', 'CM, memory clear', 'M+, add to memory',
  'M−, subtract from memory', 'move window up', 'move window down', 'move window left', 'move window right',
  'minus', 'plus', 'times', 'divided by', 'equals', 'Re, return'];

const $ = (id) => document.getElementById(id);

// ---- the program and its text calls

class Program {
  constructor(module) { this.m = module; }
  withString(s, f) {
    const n = this.m.lengthBytesUTF8(s) + 1;
    const p = this.m._malloc(n);
    this.m.stringToUTF8(s, p, n);
    try { return f(p); } finally { this.m._free(p); }
  }
  text(ptr) { return this.m.UTF8ToString(ptr); }
  run(args) { this.withString(args.join('\n'), (p) => this.m._zq_run(p)); }
  type(script) { return this.withString(script, (p) => this.text(this.m._zq_type(p))); }
  keyOf(place, key, bits) {
    return this.withString(place, (pp) => this.withString(key, (kp) => this.m._zq_key_of(pp, kp, bits)));
  }
  scriptOf(code) { return this.text(this.m._zq_script_of(code)); }
  // The key script of what a pasted text types.
  pastedScript(text) { return this.withString(text, (p) => this.text(this.m._zq_pasted_script(p))); }
  state() { return JSON.parse(this.text(this.m._zq_state())); }
  // The display as a plain number.
  display() { return this.text(this.m._zq_display()); }
  buttons() { return JSON.parse(this.text(this.m._zq_buttons())); }
  picture() { return new Uint8ClampedArray(this.m.HEAPU8.buffer, this.m._zq_picture(), W * H * 4).slice(); }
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

// ---- definition files in the browser's storage

const files = {
  load() {
    try { return JSON.parse(localStorage.getItem(STORE) || '{}'); } catch { return {}; }
  },
  save(all) { localStorage.setItem(STORE, JSON.stringify(all)); },
  put(name, bytes) {
    const all = this.load();
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    all[name] = btoa(s);
    this.save(all);
  },
  clear() { localStorage.removeItem(STORE); },
  bytes(b64) { return Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)); },
};

// What may be wrong with a definition file; the program reads it anyway, by
// the frame's rules.
function definitionProblem(name, bytes) {
  if (bytes.length === 0) return `${name} is empty: the calculator uses its defaults.`;
  if (bytes.includes(0)) return `${name} is not a text file: lines that name no setting are ignored.`;
  if (bytes.length > DEF_LIMIT) return `${name} is longer than 32,768 bytes: only its beginning is read.`;
  return '';
}

// ---- the page

class Page {
  constructor(program, canvas) {
    this.p = program;
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', {alpha: false});
    this.beeper = new Beeper();
    this.running = false;
    this.restartAfterEnd = false;
    this.sleepEnd = null;
    this.sleepTimer = 0;
    this.sleeps = 0;        // the program's sleeps in its key wait, for the tests
    this.settled = [];      // resolvers of type() and idle promises
    this.started = [];      // resolvers waiting for a new run to start
    this.record = '';       // the run's keys in key-script notation, for links
    this.buttonsKey = '';
    this.liveText = '';
    this.kana = false;
    this.args = [];
    this.tapeLines = [];    // the paper tape of this visit
    this.tapeScroll = 0;
    this.drawn = null;      // resolves at the first picture
    this.firstDraw = new Promise((r) => { this.drawn = r; });
  }

  // Called by the program (web/js_page.cpp).
  show(ptr, first, count) {
    const rows = new Uint8ClampedArray(this.p.m.HEAPU8.buffer, ptr + first * W * 4, count * W * 4);
    this.ctx.putImageData(new ImageData(rows, W, count), 0, first);
    if (this.drawn) { this.drawn(performance.now()); this.drawn = null; }
  }
  beep(events) { this.beeper.play(events); }
  tape(line) {
    this.tapeLines.push(line);
    const tape = $('tape');
    tape.append(line + '\n');
    // Scrolled to the newest line once the frame is drawn: no layout now,
    // while the program runs.
    if (!this.tapeScroll) {
      this.tapeScroll = requestAnimationFrame(() => {
        this.tapeScroll = 0;
        tape.scrollTop = tape.scrollHeight;
      });
    }
  }
  waiting() {
    this.updateButtons();
    this.updateLive();
    this.resolveSettled();
  }
  // Until a key or a stop, or `ms` (none when negative); the timer's
  // longest delay is some 24 days.
  sleep(ms) {
    this.sleeps++;
    return new Promise((resolve) => {
      this.sleepEnd = resolve;
      this.sleepTimer = ms >= 0 ? setTimeout(() => this.wake(), Math.min(ms, 0x7fffffff)) : 0;
    });
  }
  ended(status) {
    this.running = false;
    this.updateButtons();
    this.updateLive();
    if (this.restartAfterEnd) {
      this.restartAfterEnd = false;
      setTimeout(() => this.start(), 0);
      return;
    }
    $('ended').hidden = false;
    $('live').textContent = 'The calculator has ended. Press any key or tap to start it again.';
    this.resolveSettled();
  }

  wake() {
    clearTimeout(this.sleepTimer);
    const end = this.sleepEnd;
    this.sleepEnd = null;
    if (end) end();
  }
  resolveSettled() {
    // A run that is being ended for a new one settles nothing: what the
    // caller waits for is the new run.
    if (this.restartAfterEnd) return;
    if (this.running && !this.p.m._zq_nothing_to_type()) return;
    const all = this.settled;
    this.settled = [];
    for (const r of all) r();
  }
  whenSettled() { return new Promise((r) => this.settled.push(r)); }

  // A run of the program with the page's files on drive A:.
  start() {
    const FS = this.p.m.FS;
    try { FS.mkdir('/zqcalc'); } catch {}
    const stored = files.load();
    const own = stored['zqcalc.def'] ? files.bytes(stored['zqcalc.def']) : FS.readFile('/shipped/zqcalc.def');
    FS.writeFile('/zqcalc/zqcalc.def', own);
    if (stored['ZQ.def']) FS.writeFile('/zqcalc/ZQ.def', files.bytes(stored['ZQ.def']));
    else try { FS.unlink('/zqcalc/ZQ.def'); } catch {}
    $('ended').hidden = true;
    this.record = '';
    this.running = true;
    this.p.run(this.args);
    const waiting = this.started;
    this.started = [];
    for (const r of waiting) r();
  }
  // Ends the run the way ESC ends it, and starts a new one.
  restart() {
    if (!this.running) return this.start();
    this.restartAfterEnd = true;
    this.p.m._zq_stop();
    this.wake();
  }

  type(script) {
    // Keys typed while a run is ended for a new one go to the new one.
    if (this.restartAfterEnd) return new Promise((r) => this.started.push(r)).then(() => this.type(script));
    const error = this.p.type(script);
    if (error) return Promise.reject(new Error(error));
    if (!this.running) return Promise.resolve();
    this.record += script;
    const done = this.whenSettled();
    this.wake();
    return done;
  }
  key(code, bits = 0, repeat = false) {
    if (!this.running) return;
    this.p.m._zq_key(code, bits, repeat ? 1 : 0);
    if (!repeat) this.record += this.p.scriptOf(code);
    this.wake();
  }

  // ---- input

  onKeyDown(e) {
    // Tab moves between the screen and the page's controls, as everywhere on
    // the web, and a control keeps the keys that work it; the other keys
    // still go to the calculator.
    if (e.key === 'Tab' || e.isComposing) return;
    if (e.target.closest && e.target.closest('#tools, #tape-panel') && (e.key === 'Enter' || e.key === ' ')) return;
    this.beeper.wake();
    if (e.metaKey && !e.ctrlKey) {
      if (e.code === 'KeyC') this.copyDisplay(e);
      return;  // the system's own shortcuts
    }
    if (!this.running) {
      if (!['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) this.start();
      e.preventDefault();
      return;
    }
    if (e.ctrlKey && (e.code === 'KeyC' || e.key === 'c')) return;  // the copy event follows
    if (e.ctrlKey && (e.code === 'KeyV' || e.key === 'v')) return;  // the paste event follows
    if (e.code === 'ScrollLock' || e.code === 'KanaMode') {
      this.kana = !this.kana;
      e.preventDefault();
      return;
    }
    let bits = 0;
    if (e.shiftKey) bits |= BIOS.shift;
    if (e.getModifierState && e.getModifierState('CapsLock')) bits |= BIOS.caps;
    if (this.kana) bits |= BIOS.kana;
    if (e.altKey) bits |= BIOS.grph;
    if (e.ctrlKey) bits |= BIOS.ctrl;
    const code = this.p.keyOf(e.code || '', e.key || '', bits);
    if (code) {
      e.preventDefault();
      this.key(code, bits, e.repeat);
    } else if (/^(F\d+|Backspace)$/.test(e.key)) {
      e.preventDefault();  // the browser's help, search, reload, back
    }
  }
  copyDisplay(e) {
    if (tapeSelected()) return '';  // the browser copies the selected lines of the tape
    const text = this.p.display();
    if (e && e.clipboardData) {
      e.clipboardData.setData('text/plain', text);
      e.preventDefault();
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(text).catch(() => {});
    }
    return text;
  }
  paste(text) {
    const script = this.p.pastedScript(text);
    if (!script) return Promise.resolve();
    if (!this.running) this.start();
    return this.type(script);
  }

  // ---- what the page shows besides the canvas

  updateButtons() {
    const buttons = this.running ? this.p.buttons() : [];
    const key = JSON.stringify(buttons);
    if (key === this.buttonsKey) return;
    this.buttonsKey = key;
    const layer = $('buttons');
    layer.replaceChildren();
    for (const b of buttons) {
      const el = document.createElement('button');
      el.className = 'key';
      el.tabIndex = -1;  // the keyboard types keys itself; the layer is for pointers and readers
      el.style.left = `${(b.x / W) * 100}%`;
      el.style.top = `${(b.y / H) * 100}%`;
      el.style.width = `${(b.w / W) * 100}%`;
      el.style.height = `${(b.h / H) * 100}%`;
      el.setAttribute('aria-label', b.index < 27
        ? BUTTON_NAMES[b.index]
        : `formula key F${b.index - 26}${b.label ? ', ' + b.label : ''}`);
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
  updateLive() {
    if (!this.running) return;
    const s = this.p.state();
    const number = this.p.display();
    const text = s.error ? `Error. Display ${number}` : `Display ${number}`;
    if (text === this.liveText) return;
    this.liveText = text;
    $('live').textContent = text;
  }

  // The largest whole scale that fits with the tape beside the screen, else
  // with the tape below it in sight; where neither fits, the tape goes below
  // the page's tools and the screen takes the room (below 1 only where
  // nothing else fits).
  fit() {
    const aspect = $('aspect').checked;
    const h = aspect ? 480 : 400;
    const area = $('stage-area').getBoundingClientRect();
    const panel = $('tape-panel');
    panel.style.height = '';
    panel.classList.add('below');
    const tapeW = panel.getBoundingClientRect().width + 12, tapeH = panel.getBoundingClientRect().height + 6;
    const tools = $('tools').getBoundingClientRect().height + 24;
    const availW = Math.max(area.width, 100), availH = Math.max(window.innerHeight - area.top - tools, 100);
    const whole = (w, hh) => Math.floor(Math.min(w / W, hh / h));
    const beside = whole(availW - tapeW, availH), under = whole(availW, availH - tapeH);
    let scale = beside >= 1 ? beside : under;
    if (scale < 1) scale = whole(availW, availH);
    if (scale < 1) scale = Math.min(availW / W, 1);
    const stage = $('stage');
    stage.style.width = `${W * scale}px`;
    stage.style.height = `${h * scale}px`;
    if (beside >= 1) {
      panel.classList.remove('below');
      panel.style.height = `${h * scale}px`;
      $('stage-area').append(panel);
    } else {
      panel.style.height = '';
      if (under >= 1) $('stage-area').after(panel);
      else $('tools').after(panel);
    }
  }
  copyTape() {
    const text = this.tapeLines.map((l) => l + '\n').join('');
    if (navigator.clipboard) return navigator.clipboard.writeText(text).then(() => text, () => selectTape(text));
    return Promise.resolve(selectTape(text));
  }

  link() {
    const url = new URL(location.href);
    url.search = '';
    if (this.args.length) url.searchParams.set('args', this.args.join(' '));
    if (this.record) url.searchParams.set('keys', this.record);
    return url.toString();
  }

  savePicture() {
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    c.getContext('2d').putImageData(new ImageData(this.p.picture(), W, H), 0, 0);
    return new Promise((resolve) => c.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = 'zqcalc.png';
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
      resolve(blob);
    }, 'image/png'));
  }

  async loadFiles(list) {
    const messages = [];
    for (const f of list) {
      const name = /^zq\.def$/i.test(f.name) ? 'ZQ.def' : 'zqcalc.def';
      const bytes = new Uint8Array(await f.arrayBuffer());
      files.put(name, bytes);
      const problem = definitionProblem(f.name, bytes);
      messages.push(problem || `${f.name} loaded as ${name}; it is kept for your next visit.`);
    }
    this.message(messages.join(' '));
    this.restart();
  }
  shippedFiles() {
    files.clear();
    this.message('Back to the shipped definition file.');
    this.restart();
  }
  message(text) {
    $('message').textContent = text;
    $('message').hidden = !text;
  }
}

// True when the user has selected text in the tape.
function tapeSelected() {
  const sel = window.getSelection && window.getSelection();
  return !!sel && !sel.isCollapsed && $('tape-panel').contains(sel.anchorNode);
}

// Without the clipboard API (a page not served securely): the whole tape
// selected and copied the old way.
function selectTape(text) {
  const range = document.createRange();
  range.selectNodeContents($('tape'));
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(range);
  document.execCommand('copy');
  return text;
}

// ---- start

async function main() {
  const canvas = $('screen');
  const module = await createProgram();
  const page = new Page(new Program(module), canvas);
  module.page = page;  // the program calls the page through it (web/js_page.cpp)

  const params = new URLSearchParams(location.search);
  page.args = (params.get('args') || '').split(/\s+/).filter(Boolean);
  const keys = params.get('keys') || '';

  document.addEventListener('keydown', (e) => page.onKeyDown(e));
  document.addEventListener('copy', (e) => page.copyDisplay(e));
  document.addEventListener('paste', (e) => {
    e.preventDefault();
    page.paste(e.clipboardData ? e.clipboardData.getData('text') : '');
  });
  canvas.addEventListener('pointerdown', () => {
    page.beeper.wake();
    if (!page.running) page.start();
  });
  $('ended').addEventListener('pointerdown', () => page.start());
  $('esc').addEventListener('click', () => { page.beeper.wake(); page.running ? page.key(0x001B) : page.start(); });
  $('mute').addEventListener('change', (e) => page.beeper.setMuted(e.target.checked));
  $('aspect').addEventListener('change', () => page.fit());
  $('save').addEventListener('click', () => page.savePicture());
  $('copy-tape').addEventListener('click', () => {
    page.copyTape();
    $('live').textContent = 'The tape is copied.';
  });
  $('copy-link').addEventListener('click', () => {
    const link = page.link();
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    page.message(`Link: ${link}`);
  });
  $('files').addEventListener('change', (e) => { page.loadFiles([...e.target.files]); e.target.value = ''; });
  $('shipped').addEventListener('click', () => page.shippedFiles());
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) page.loadFiles([...e.dataTransfer.files]);
  });
  window.addEventListener('resize', () => page.fit());
  page.fit();
  canvas.focus();

  window.zqcalc = {
    state: () => page.p.state(),
    // On an ended program an empty script changes nothing; any other starts it again.
    type: (script) => {
      if (!page.running && script) page.start();
      return page.type(script);
    },
    pixels: () => page.p.picture(),
    // The paper tape's lines of this visit.
    tape: () => page.tapeLines.slice(),
    link: () => page.link(),
    // For the benchmark: the first picture's time after navigation (ms), and
    // a headless run of a script in a machine of its own (ms it took).
    firstDraw: page.firstDraw,
    // For the tests: how often the program has gone to sleep in its key wait.
    sleeps: () => page.sleeps,
    // Only while the page's program has ended: the runs share its module data.
    headlessRun: (script) => {
      if (page.running) throw new Error('the calculator is running: end it (ESC) first');
      return page.p.withString(script, (p) => module._zq_bench_run(p));
    },
  };

  page.start();
  if (keys) page.type(keys).catch((e) => page.message(`The link's keys were not typed: ${e.message}`));
  document.documentElement.dataset.ready = 'yes';
}

main();
