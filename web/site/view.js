// The view of the machine's screen: by default only the calculator's own
// window (it follows the window when the calculator moves), or the whole
// screen; as large as fits beside or above the page's tools and tape, each
// machine pixel on a whole number of device pixels. The canvas holds the
// part in view alone, one canvas pixel a device pixel, the machine pixels
// drawn into it n x n: no resampling by the browser can make them uneven.
// Where the tape has no room it becomes a panel that opens over the page
// and closes again. It imports nothing: the site's build writes it into the
// page itself, which lays the view out and shows the calculator's first
// frame before any other file has come.

const $ = (id) => document.getElementById(id);
const W = 640, H = 400;
const PAD = 8, GAP = 8;
const SIDE_MIN = 220;   // CSS px the tools and the tape need beside the view
const TAPE_MIN = 88;    // CSS px of a tape panel in place: its head and three lines
const KEY = 27;         // a calculator key's face with its bevel, machine pixels
const KEY_MIN = 24;     // the smallest target for a finger, CSS px
// The calculator's window at its first place, until the program tells.
const FIRST_RECT = {x: 128, y: 80, w: 339, h: 259};

export class View {
  constructor() {
    this.rect = FIRST_RECT;
    this.whole = false;
    this.aspect = false;
    this.tapeOpen = false;  // the floating tape, where it floats
    this.floating = false;
    this.scale = 1;         // CSS px per machine pixel
    this.frame = new ImageData(W, H);  // the whole screen as last shown
    this.framed = false;               // anything shown yet (a new canvas is black)
    // The rows being drawn, one pixel a machine pixel: made anew for each
    // change, since a canvas still being drawn from is copied whole when
    // written again.
    this.rows = document.createElement('canvas');
    this.canvas = $('screen');
    this.ctx = this.canvas.getContext('2d', {alpha: false});
    this.shown = null;  // the area in view and its device pixels: {x, y, w, h, dw, dh}
    this.t = (english) => english;  // the page's words in its language: lang.js's t, once it has come
    this.listen();
  }

  // Rows first..first+count-1 of the screen changed to `rows` (RGBA).
  show(rows, first, count) {
    this.frame.data.set(rows, first * W * 4);
    this.framed = true;
    this.paint(first, first + count);
  }

  // Rows from..to-1 of the screen into the canvas, where in view.
  paint(from, to) {
    const a = this.shown;
    if (!a || !this.framed) return;
    const y0 = Math.max(from, a.y), y1 = Math.min(to, a.y + a.h);
    if (y1 <= y0) return;
    const top = Math.round((y0 - a.y) * a.dh / a.h), bottom = Math.round((y1 - a.y) * a.dh / a.h);
    this.rows.width = a.w;
    this.rows.height = y1 - y0;
    this.rows.getContext('2d', {alpha: false}).putImageData(this.frame, -a.x, -y0, a.x, y0, a.w, y1 - y0);
    this.ctx.drawImage(this.rows, 0, 0, a.w, y1 - y0, 0, top, a.dw, bottom - top);
  }

  // The canvas at the view's size in device pixels, drawn whole.
  shownArea(area, dw, dh) {
    const a = this.shown;
    const ratio = window.devicePixelRatio || 1;
    if (a && a.x === area.x && a.y === area.y && a.w === area.w && a.h === area.h && a.dw === dw && a.dh === dh
      && a.ratio === ratio) return;
    this.shown = {x: area.x, y: area.y, w: area.w, h: area.h, dw, dh, ratio};
    // Laid out at one CSS pixel a canvas pixel and scaled down by the ratio:
    // the browser then maps canvas pixels to device pixels one to one. A
    // device pixel more each way, which the view cuts off: the scale's
    // rounding may lose the canvas's last row, not the picture's.
    this.canvas.width = dw + 1;
    this.canvas.height = dh + 1;
    this.canvas.style.width = `${dw + 1}px`;
    this.canvas.style.height = `${dh + 1}px`;
    this.canvas.style.transform = `scale(${1 / ratio})`;
    this.ctx.imageSmoothingEnabled = false;  // a new size resets it
    this.paint(0, H);
  }

  listen() {
    const refit = () => this.fit();
    window.addEventListener('resize', refit);
    document.addEventListener('fullscreenchange', () => { this.fullscreenLabel(); refit(); });
    // A zoom or a move to another screen changes the device pixel ratio.
    const watchRatio = () => {
      const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
      query.addEventListener('change', () => { watchRatio(); refit(); }, {once: true});
    };
    watchRatio();
    $('whole').addEventListener('change', (e) => { this.whole = e.target.checked; refit(); });
    $('aspect').addEventListener('change', (e) => { this.aspect = e.target.checked; refit(); });
    $('tape-toggle').addEventListener('click', () => this.openTape(!this.tapeOpen));
    $('tape-close').addEventListener('click', () => this.openTape(false));
    const full = $('fullscreen');
    if (document.fullscreenEnabled && document.documentElement.requestFullscreen) {
      full.hidden = false;
      full.addEventListener('click', () => {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        else document.documentElement.requestFullscreen().catch(() => {});
      });
    }
  }

  fullscreenLabel() {
    $('fullscreen').textContent = document.fullscreenElement ? this.t('Leave full screen') : this.t('Full screen');
  }

  // The calculator's window on the screen, machine pixels.
  follow(rect) {
    const r = this.rect;
    if (rect.x === r.x && rect.y === r.y && rect.w === r.w && rect.h === r.h) return;
    this.rect = rect;
    if (!this.whole) this.fit();
  }

  area() { return this.whole ? {x: 0, y: 0, w: W, h: H} : this.rect; }

  // The machine pixel at a point of the page (client coordinates), null
  // outside the view.
  machinePoint(clientX, clientY) {
    const box = $('view').getBoundingClientRect();
    if (clientX < box.left || clientX >= box.right || clientY < box.top || clientY >= box.bottom) return null;
    const area = this.area();
    const stretch = this.aspect ? 1.2 : 1;
    return {x: area.x + (clientX - box.left) / this.scale, y: area.y + (clientY - box.top) / (this.scale * stretch)};
  }

  openTape(open) {
    this.tapeOpen = open;
    this.placeTape();
    if (open && this.floating) $('tape').focus();
  }

  placeTape() {
    const panel = $('tape-panel');
    panel.classList.toggle('floating', this.floating);
    panel.hidden = this.floating && !this.tapeOpen;
    const toggle = $('tape-toggle');
    toggle.hidden = !this.floating;
    toggle.setAttribute('aria-expanded', String(!panel.hidden));
    toggle.textContent = panel.hidden ? this.t('Show tape') : this.t('Hide tape');
  }

  fit() {
    const ratio = window.devicePixelRatio || 1;
    // A tape read back stays where it was; one at its newest line keeps it in sight.
    const tape = $('tape');
    const atNewest = tape.scrollHeight - tape.scrollTop - tape.clientHeight < 2;
    const app = $('app'), side = $('side'), view = $('view');
    const area = this.area();
    const stretch = this.aspect ? 1.2 : 1;
    // The window's width with any scroll bar: one that shows only while the
    // page is laid out anew would make the fit smaller than the room.
    const availW = Math.max(window.innerWidth - 2 * PAD, 100);
    const availH = Math.max(window.innerHeight - $('head').offsetHeight - PAD, 100);
    const wholePixels = (w, h) => Math.floor(Math.min(w * ratio / area.w, h * ratio / (area.h * stretch)));
    const anyScale = (w, h) => Math.min(w / area.w, h / (area.h * stretch));

    // What the side column needs besides the tape: the tools and the words
    // under them, at a width.
    const fixedHeight = (width) => {
      side.style.width = `${width}px`;
      let h = 0;
      for (const el of side.children) if (el.id !== 'tape-panel' && !el.hidden && el.offsetParent) h += el.offsetHeight + GAP;
      return h;
    };
    const besideFixed = fixedHeight(SIDE_MIN);
    const belowFixed = fixedHeight(availW);
    const options = [
      {mode: 'beside', w: availW - GAP - SIDE_MIN, h: availH, tape: availH - besideFixed >= TAPE_MIN},
      {mode: 'below', w: availW, h: availH - GAP - belowFixed - TAPE_MIN, tape: true},
      {mode: 'below', w: availW, h: availH - GAP - belowFixed, tape: false},
    ];
    for (const o of options) o.n = wholePixels(o.w, o.h);
    const wide = availW > availH;
    // Where no way fits a whole device pixel per machine pixel, the largest
    // picture; else the largest whole count, the tape in place if it can be.
    const small = options.every((o) => o.n < 1);
    const best = small
      ? options.reduce((a, b) => (anyScale(b.w, b.h) > anyScale(a.w, a.h) ? b : a))
      : options.reduce((a, b) => (b.n > a.n || (b.n === a.n && b.tape && !a.tape)
        || (b.n === a.n && b.tape === a.tape && !wide && b.mode === 'below' && a.mode !== 'below') ? b : a));
    let scale = best.n / ratio;
    // Keys too small for a finger where whole device pixels give no more
    // (a ratio such as 2.625): the largest scale that fits, pixels unevenly wide.
    const most = anyScale(best.w, best.h);
    if (best.n < 1 || (KEY * scale < KEY_MIN && KEY * most >= KEY_MIN)) scale = most;
    this.scale = scale;

    app.className = best.mode;
    // The picture's device pixels, and the view's CSS size: half a device
    // pixel more, as layout keeps 1/64 px and a clip a hair short of the
    // picture loses its last row.
    const dw = Math.round(area.w * scale * ratio), dh = Math.round(area.h * scale * stretch * ratio);
    const css = (d) => Math.round(((d + 0.5) / ratio) * 64) / 64;
    const viewW = css(dw), viewH = css(dh);
    view.style.width = `${viewW}px`;
    view.style.height = `${viewH}px`;
    this.shownArea(area, dw, dh);
    const stage = $('stage');
    stage.style.width = `${W * scale}px`;
    stage.style.height = `${H * scale * stretch}px`;
    stage.style.left = `${-area.x * scale}px`;
    stage.style.top = `${-area.y * scale * stretch}px`;
    if (best.mode === 'beside') {
      side.style.width = `${Math.max(SIDE_MIN, availW - GAP - viewW)}px`;
      side.style.height = `${availH}px`;
    } else {
      side.style.width = `${availW}px`;
      side.style.height = best.tape ? `${Math.max(availH - GAP - viewH, 0)}px` : '';
    }
    this.floating = !best.tape;
    this.placeTape();
    if (atNewest) tape.scrollTop = tape.scrollHeight;

    // The view's corner on a device pixel, so that no machine pixel is cut
    // (on a whole CSS pixel where that is one: layout keeps 1/64 px exactly,
    // not thirds).
    view.style.left = view.style.top = '0px';
    const box = view.getBoundingClientRect();
    const unit = Number.isInteger(ratio) ? 1 : ratio;
    const snap = (v) => Math.round(v * unit) / unit - v;
    view.style.left = `${snap(box.left)}px`;
    view.style.top = `${snap(box.top)}px`;
  }
}
