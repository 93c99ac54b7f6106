// The page of the web edition: the program (program.js, WebAssembly) shows
// its screen on the canvas and sleeps in its key wait; this module feeds it
// keys, taps, pastes and key scripts, plays its beeper, mirrors its display
// for screen readers, shows the paper tape of the visit, keeps the user's
// definition files, and offers the global `zqcalc` API: state(),
// type(script), pixels(), tape(), link().
import createProgram from './program.js';

const W = 640, H = 400;
const STORE = 'zqcalc.files';  // browser storage: {name: base64 text}
const DEF_LIMIT = 32768;       // the frame reads no more of a definition file

// Accessible names of the calculator's buttons, by their index in its table.
const BUTTON_NAMES = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'point',
  'AC, all clear', 'CE, clear entry', 'RM, memory recall', 'CM, memory clear', 'M+, add to memory',
  'M−, subtract from memory', 'move window up', 'move window down', 'move window left', 'move window right',
  'minus', 'plus', 'times', 'divided by', 'equals', 'Re, return'];

const $ = (id) => document.getElementById(id);

// ---- the program and its calls

// Calls between the page and the program, counted for the benchmark: the
// page's calls of the program, its wakes of the sleeping program, and the
// program's calls of the page.
const crossings = {count: 0};

// Where an event goes in the program's memory (web/page.h: PageInput).
const INPUT = {now: 0, count: 8, events: 16, size: 96, most: 16,
  kind: 0, code: 4, shift: 8, caps: 12, alt: 16, ctrl: 20, repeat: 24, taken: 28, place: 32, typed: 64, text: 32};
const KEY = 1, PRESS = 2;

class Program {
  constructor(module) {
    this.m = module;
    this.input = this.call('_zq_input');
  }
  call(name, ...args) {
    crossings.count++;
    return this.m[name](...args);
  }
  withString(s, f) {
    const n = this.m.lengthBytesUTF8(s) + 1;
    const p = this.call('_malloc', n);
    this.m.stringToUTF8(s, p, n);
    try { return f(p); } finally { this.call('_free', p); }
  }
  text(ptr) { return this.m.UTF8ToString(ptr); }
  run(args) { this.withString(args.join('\n'), (p) => this.call('_zq_run', p)); }
  type(script) { return this.withString(script, (p) => this.text(this.call('_zq_type', p))); }
  // The number of keys a pasted text holds (typed into a run, if one is on).
  paste(text) { return this.withString(text, (p) => this.call('_zq_paste', p)); }
  record() { return this.text(this.call('_zq_record')); }
  stop() { this.call('_zq_stop'); }
  state() { return JSON.parse(this.text(this.call('_zq_state'))); }
  // The display as a plain number.
  display() { return this.text(this.call('_zq_display')); }
  picture() { return new Uint8ClampedArray(this.m.HEAPU8.buffer, this.call('_zq_picture'), W * H * 4).slice(); }

  // The page's clock, for the program to follow as it wakes.
  setNow() { this.m.HEAPF64[(this.input + INPUT.now) >> 3] = performance.now(); }
  // An event for the program, written into its memory; its slot, to read
  // back whether the program took it once it has been handed over.
  put(event) {
    const count = this.input + INPUT.count;
    if (this.m.HEAP32[count >> 2] >= INPUT.most) this.takeInput();
    const at = this.input + INPUT.events + this.m.HEAP32[count >> 2] * INPUT.size;
    const i32 = (field, v) => { this.m.HEAP32[(at + INPUT[field]) >> 2] = v; };
    i32('kind', event.kind);
    i32('code', event.code || 0);
    for (const f of ['shift', 'caps', 'alt', 'ctrl', 'repeat']) i32(f, event[f] ? 1 : 0);
    i32('taken', 0);
    this.m.stringToUTF8(event.place || '', at + INPUT.place, INPUT.text);
    this.m.stringToUTF8(event.typed || '', at + INPUT.typed, INPUT.text);
    this.m.HEAP32[count >> 2]++;
    return at;
  }
  taken(at) { return this.m.HEAP32[(at + INPUT.taken) >> 2] !== 0; }
  takeInput() {
    this.setNow();
    this.call('_zq_take_input');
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
    this.wakeProgram = null;  // wakes the sleeping program, at once
    this.sleepTimer = 0;
    this.settledNow = true;   // at the last notice every key was used up
    this.sleeps = 0;        // the program's sleeps in its key wait, for the tests
    this.settled = [];      // resolvers of type() and idle promises
    this.started = [];      // resolvers waiting for a new run to start
    this.buttonsKey = '';
    this.liveText = '';
    this.args = [];
    this.tapeLines = [];    // the paper tape of this visit
    this.tapeScroll = 0;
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
    if (n.tape) for (const line of n.tape.slice(0, -1).split('\n')) this.tape(line);
    if (n.buttons !== null) this.updateButtons(JSON.parse(n.buttons));
    if (n.display !== null) this.updateLive(n.display, n.error);
    this.settledNow = n.settled;
    this.resolveSettled();
    if (!n.sleep) return wake();
    this.sleep(n.ms, wake);
  }
  show(ptr, first, count) {
    const rows = new Uint8ClampedArray(this.p.m.HEAPU8.buffer, ptr + first * W * 4, count * W * 4);
    this.ctx.putImageData(new ImageData(rows, W, count), 0, first);
    if (this.drawn) { this.drawn(performance.now()); this.drawn = null; }
  }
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
    this.updateButtons([]);
    if (this.restartAfterEnd) {
      this.restartAfterEnd = false;
      setTimeout(() => this.start(), 0);
      return;
    }
    $('ended').hidden = false;
    $('live').textContent = 'The calculator has ended. Press any key or tap to start it again.';
    this.resolveSettled();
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
    const FS = this.p.m.FS;
    try { FS.mkdir('/zqcalc'); } catch {}
    const stored = files.load();
    const own = stored['zqcalc.def'] ? files.bytes(stored['zqcalc.def']) : FS.readFile('/shipped/zqcalc.def');
    FS.writeFile('/zqcalc/zqcalc.def', own);
    if (stored['ZQ.def']) FS.writeFile('/zqcalc/ZQ.def', files.bytes(stored['ZQ.def']));
    else try { FS.unlink('/zqcalc/ZQ.def'); } catch {}
    $('ended').hidden = true;
    this.running = true;
    this.settledNow = true;
    this.p.setNow();
    this.p.run(this.args);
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
  key(code) { this.input({kind: PRESS, code}); }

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
    // The event as it came: the program makes the key of it.
    const taken = this.input({kind: KEY, place: e.code || '', typed: e.key || '', shift: e.shiftKey,
      caps: e.getModifierState && e.getModifierState('CapsLock'), alt: e.altKey, ctrl: e.ctrlKey, repeat: e.repeat});
    if (taken) {
      e.preventDefault();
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

  updateButtons(buttons) {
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
      el.setAttribute('aria-label', b.index < BUTTON_NAMES.length
        ? BUTTON_NAMES[b.index]
        : `formula key F${b.index - BUTTON_NAMES.length + 1}${b.label ? ', ' + b.label : ''}`);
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
  updateLive(number, error) {
    const text = error ? `Error. Display ${number}` : `Display ${number}`;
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
    const record = this.p.record();
    if (record) url.searchParams.set('keys', record);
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
  $('esc').addEventListener('click', () => {
    page.beeper.wake();
    if (!page.running) return page.start();
    page.input({kind: KEY, place: 'Escape', typed: 'Escape'});  // as the keyboard's ESC
  });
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
    // For the benchmark: the calls between the page and the program so far.
    crossings: () => crossings.count,
    // Only while the page's program has ended: the runs share its module data.
    headlessRun: (script) => {
      if (page.running) throw new Error('the calculator is running: end it (ESC) first');
      return page.p.withString(script, (p) => page.p.call('_zq_bench_run', p));
    },
  };

  page.start();
  if (keys) page.type(keys).catch((e) => page.message(`The link's keys were not typed: ${e.message}`));
  document.documentElement.dataset.ready = 'yes';
}

main();
