// The page's files: the user's definition files (loaded from the file
// chooser or dropped, kept in the browser's storage, storage.js, and put on
// drive A: for each run), the report of the one loaded last, the shipped
// file's download and the way back to it, the formula-key editor's file
// used, and the picture and the tape saved as files.
import {t} from './lang.js';
import {DEF_LIMIT, DefinitionFiles} from './storage.js';

const W = 640, H = 400;
const SHIPPED = '/shipped/zqcalc.def';

const $ = (id) => document.getElementById(id);

// The name a definition file goes by on drive A:.
const driveName = (name) => (/^zq\.def$/i.test(name) ? 'ZQ.def' : 'zqcalc.def');

export class PageFiles {
  // `page`: the page (its program, view, tape, messages, runs and glyphs).
  constructor(page) {
    this.page = page;
    this.stored = new DefinitionFiles();
  }

  // The kept files on drive A: for a run, the shipped one where none is kept.
  putOnDrive() {
    const FS = this.page.p.m.FS, drive = this.page.p.layout.drive_a;
    try { FS.mkdir(drive); } catch {}
    const {files: stored, problem} = this.stored.load();
    if (problem) this.page.message(problem);
    FS.writeFile(`${drive}/zqcalc.def`, stored['zqcalc.def'] || FS.readFile(SHIPPED));
    if (stored['ZQ.def']) FS.writeFile(`${drive}/ZQ.def`, stored['ZQ.def']);
    else try { FS.unlink(`${drive}/ZQ.def`); } catch {}
  }

  async loadFiles(list) {
    const page = this.page;
    const messages = [];
    let used = 0;
    for (const f of list) {
      const name = driveName(f.name);
      // Refused before it is read: the calculator reads no more than this.
      if (f.size > DEF_LIMIT) {
        messages.push(t('{1} is {2} bytes, longer than the {3} a definition file may be: it is not loaded.',
          f.name, f.size.toLocaleString('en'), DEF_LIMIT.toLocaleString('en')));
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await f.arrayBuffer());
      } catch (e) {
        messages.push(t('{1} could not be read: {2}.', f.name, e.message));
        continue;
      }
      used++;
      const kept = this.stored.put(name, bytes);
      const problem = definitionProblem(f.name, bytes);
      messages.push(problem || t('{1} loaded as {2}.', f.name, name), kept || t('It is kept for your next visit.'));
    }
    page.message(messages.join(' '));
    if (!used) return;
    // The report of the file loaded last, once the calculator has read it.
    const started = new Promise((r) => page.started.push(r));
    page.restart();
    await started;
    const last = [...list].reverse().find((f) => f.size <= DEF_LIMIT);
    this.showReport(page.p.definitionReport(`${page.p.layout.drive_a}/${driveName(last.name)}`, last.name));
  }
  showReport(text) {
    $('def-report-text').textContent = text;
    $('def-report').hidden = !text;
    // Open when it warns, where it leaves the calculator its room (beside it).
    $('def-report').open = /\n {2}! /.test(text) && !$('app').classList.contains('below');
    this.page.view.fit();
  }
  // The shipped definition file, to start one's own from: in UTF-8, which
  // the calculator reads as well as Shift-JIS.
  downloadShipped() {
    const bytes = this.page.p.m.FS.readFile(SHIPPED);
    const text = new TextDecoder('shift_jis').decode(bytes);
    download(new Blob([text], {type: 'text/plain;charset=utf-8'}), 'zqcalc.def');
    return text;
  }
  // Resolves once the calculator runs with it.
  shippedFiles() {
    this.showReport('');
    this.stored.clear();
    this.page.message(t('Back to the shipped definition file.'));
    return this.restarted();
  }
  // The formula-key editor's zqcalc.def (UTF-8 bytes), kept and used as a
  // loaded one is, with its report; resolves, once the calculator runs with
  // it, to '' or why it could not be kept.
  async useEdited(bytes) {
    const kept = this.stored.put('zqcalc.def', bytes);
    this.page.message(kept || t('Your zqcalc.def is saved, and kept for your next visit.'));
    await this.restarted();
    this.showReport(this.page.p.definitionReport(`${this.page.p.layout.drive_a}/zqcalc.def`, 'zqcalc.def'));
    return kept;
  }
  restarted() {
    const started = new Promise((r) => this.page.started.push(r));
    this.page.restart();
    return started;
  }

  async savePicture() {
    await this.page.glyphs;
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    c.getContext('2d').putImageData(new ImageData(this.page.p.picture(), W, H), 0, 0);
    return new Promise((resolve) => c.toBlob((blob) => {
      download(blob, 'zqcalc.png');
      resolve(blob);
    }, 'image/png'));
  }
  saveTape() {
    const text = this.page.paper.text();
    download(new Blob([text], {type: 'text/plain;charset=utf-8'}), 'zqcalc-tape.txt');
    return text;
  }
}

// What may be wrong with a definition file that is used: the program reads
// it by the frame's rules.
function definitionProblem(name, bytes) {
  if (bytes.length === 0) return t('{1} is empty: the calculator uses its defaults.', name);
  if (bytes.includes(0)) return t('{1} is not a text file: lines that name no setting are ignored.', name);
  return '';
}

// A click on a link that saves `blob` as `name`.
export function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}
