// The paper tape beside the screen: the lines the program prints, in the
// panel and in the browser's storage (the newest TAPE_LINES, kept across
// visits and tabs, storage.js), scrolled to the newest line; its text for
// copying and saving; cleared here and in the storage, and the clear undone.
import {hasJapanese, markJapanese} from './lang.js';
import {KeptTape, TAPE_LINES} from './storage.js';

// A line of the panel as one node: a formula key's Japanese label marked as
// Japanese.
const lineNode = (line) => (hasJapanese(line) ? markJapanese(document.createElement('span'), `${line}\n`) : `${line}\n`);

export class TapePanel {
  // `panel`: the element that shows the lines; `say(problem)`: a storage
  // problem for the page's message line.
  constructor(panel, say) {
    this.panel = panel;
    this.say = say;
    this.kept = new KeptTape();
    this.lines = [];
    this.scroll = 0;
    this.saveTimer = 0;
    this.cleared = null;  // the lines the last clear took, for its undo
  }
  add(line) {
    this.lines.push(line);
    this.kept.add(line);
    this.panel.append(lineNode(line));
    // The panel and the storage hold the newest lines only, a text node each.
    if (this.lines.length > TAPE_LINES) {
      this.lines.shift();
      this.panel.firstChild.remove();
    }
    // Scrolled to the newest line once the frame is drawn, and kept a
    // moment later: no layout or storage now, while the program runs.
    if (!this.scroll) {
      this.scroll = requestAnimationFrame(() => {
        this.scroll = 0;
        this.panel.scrollTop = this.panel.scrollHeight;
      });
    }
    if (!this.saveTimer) this.saveTimer = setTimeout(() => this.keep(), 200);
  }
  // The new lines to the storage now; `all`: an open chain too (the page is
  // left).
  keep(all = false) {
    clearTimeout(this.saveTimer);
    this.saveTimer = 0;
    const problem = this.kept.save(all);
    if (problem) this.say(problem);
  }
  // The tape of earlier visits, at the start; a problem reading it, or ''.
  showKept() {
    const {lines, problem} = this.kept.load();
    this.lines = lines;
    this.panel.replaceChildren(...lines.map(lineNode));
    requestAnimationFrame(() => { this.panel.scrollTop = this.panel.scrollHeight; });
    return problem;
  }
  clear() {
    clearTimeout(this.saveTimer);
    this.saveTimer = 0;
    if (this.lines.length) this.cleared = this.lines;
    this.lines = [];
    this.panel.textContent = '';
    this.kept.clear();
  }
  // The lines cleared last back before the lines since, here and in the
  // storage (before those every tab stored since); false when there are none.
  undoClear() {
    const cleared = this.cleared;
    if (!cleared) return false;
    this.cleared = null;
    this.lines = [...cleared, ...this.lines].slice(-TAPE_LINES);
    this.panel.replaceChildren(...this.lines.map(lineNode));
    requestAnimationFrame(() => { this.panel.scrollTop = this.panel.scrollHeight; });
    const problem = this.kept.putBack(cleared);
    if (problem) this.say(problem);
    return true;
  }
  text() { return this.lines.map((l) => l + '\n').join(''); }
}
