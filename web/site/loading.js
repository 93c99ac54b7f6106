// Loading the program with a word and a progress bar from the first moment,
// and a message in the page for each way it can fail: a file that does not
// load, a page opened as a file, a browser without WebAssembly, a program
// that stops with an error (then "Start again" reloads the page).
import {joinHalves} from './glyphs.js';

const $ = (id) => document.getElementById(id);

export class LoadError extends Error {}

// Shows `text` in place of the calculator, with the button that starts again.
export function showFailure(text) {
  $('loading').hidden = true;
  $('failure-text').textContent = text;
  $('failure').hidden = false;
  $('failure-restart').onclick = () => location.reload();
  document.documentElement.dataset.failed = 'yes';
}

function setProgress(fraction, text) {
  const bar = $('progress');
  if (fraction === null) bar.removeAttribute('value');
  else bar.value = fraction;
  if (text) $('loading-text').textContent = text;
}

// The bytes of `name`, counted into `got` as they come.
async function fetchCounted(name, got, changed) {
  let response;
  try {
    response = await fetch(name, {credentials: 'same-origin'});
  } catch (e) {
    throw new LoadError(`${name} did not load: the server did not answer (${e.message}). Check the connection and start again.`);
  }
  if (!response.ok) {
    throw new LoadError(`${name} did not load: the server answered ${response.status} ${response.statusText}. Start again, or rebuild the site if the file is missing.`);
  }
  // A compressed answer's length is not what the reader counts.
  const length = response.headers.get('content-encoding') ? 0 : Number(response.headers.get('content-length')) || 0;
  got[name] = {have: 0, length};
  if (!response.body || !response.body.getReader) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    got[name].have = bytes.length;
    changed();
    return bytes;
  }
  const reader = response.body.getReader();
  const parts = [];
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      got[name].have += value.length;
      changed();
    }
  } catch (e) {
    throw new LoadError(`${name} did not load whole: ${e.message}. Check the connection and start again.`);
  }
  const bytes = new Uint8Array(got[name].have);
  let at = 0;
  for (const p of parts) { bytes.set(p, at); at += p.length; }
  return bytes;
}

// The program's module, made with its files; `hooks` are the module's
// callbacks (onAbort and the like). Throws LoadError with the message to show.
export async function loadProgram(hooks) {
  if (location.protocol === 'file:') throw new LoadError($('from-file').textContent);
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    throw new LoadError('This browser runs no WebAssembly, which the calculator is made of. '
      + 'Open the page in a current browser, or allow WebAssembly for this site where a setting turns it off.');
  }
  const got = {};
  const changed = () => {
    const parts = Object.values(got);
    const have = parts.reduce((n, p) => n + p.have, 0);
    const known = parts.length === 2 && parts.every((p) => p.length > 0);
    const total = parts.reduce((n, p) => n + p.length, 0);
    setProgress(known ? Math.min(have / total, 1) : null,
      `Loading the calculator… ${Math.round(have / 1024)} KB${known ? ` of ${Math.round(total / 1024)} KB` : ''}`);
  };
  const [imported, wasm, data] = await Promise.all([
    import('./program.js').catch((e) => {
      throw new LoadError(`program.js did not load (${e.message}). Start again, or rebuild the site if the file is missing.`);
    }),
    fetchCounted('program.wasm', got, changed),
    fetchCounted('program.data', got, changed),
  ]);
  setProgress(1, 'Starting the calculator…');
  try {
    return await imported.default({
      ...hooks,
      wasmBinary: wasm.buffer,
      getPreloadedPackage: () => joinHalves(data).buffer,
    });
  } catch (e) {
    throw new LoadError(`The calculator's program could not start: ${e && e.message ? e.message : e}. Start again; `
      + 'if this stays, the site\'s files may be from different builds.');
  }
}

// The loading word gone: the calculator is on the screen.
export function loaded() {
  $('loading').hidden = true;
}
