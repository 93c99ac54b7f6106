// Loading the program with a word and a progress bar from the first moment,
// and a message in the page for each way it can fail: a file that does not
// load, a page opened as a file, a browser without WebAssembly, a program
// that stops with an error (then "Start again" reloads the page). The
// program brings the glyphs of its first picture; the rest of the character
// generator image follows once that picture is up (loadGlyphs).

import {t} from './lang.js';

const $ = (id) => document.getElementById(id);

export class LoadError extends Error {}

// The program's module, evaluated at once (while the page is laid out).
const programModule = import('./program.js');
programModule.catch(() => {});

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

// The answer for `name`, checked.
async function fetchChecked(name) {
  let response;
  try {
    response = await fetch(name, {credentials: 'same-origin'});
  } catch (e) {
    throw new LoadError(t('Part of the calculator ({1}) did not load: the site did not answer. Check the connection, then press “Start again”.', name));
  }
  return checked(name, response);
}

function checked(name, response) {
  if (!response.ok) {
    throw new LoadError(t('Part of the calculator ({1}) did not load: the site answered {2}. Press “Start again”; if that does not help, the site may be updating: try again later.', name, `${response.status} ${response.statusText}`.trim()));
  }
  return response;
}

// The bytes of an answer, `counted(have, length)` as they come (length 0
// when unknown: a compressed answer's length is not what the reader counts).
async function bytesOf(name, response, counted) {
  const length = response.headers.get('content-encoding') ? 0 : Number(response.headers.get('content-length')) || 0;
  if (!response.body || !response.body.getReader) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    counted(bytes.length, length);
    return bytes;
  }
  const reader = response.body.getReader();
  const parts = [];
  let have = 0;
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      have += value.length;
      counted(have, length);
    }
  } catch (e) {
    throw new LoadError(t('Part of the calculator ({1}) did not load whole: the connection broke off. Check it, then press “Start again”.', name));
  }
  const bytes = new Uint8Array(have);
  let at = 0;
  for (const p of parts) { bytes.set(p, at); at += p.length; }
  return bytes;
}

// The program's code: as the page's first script compiles it while it comes
// (where the browser can and the answer says application/wasm), else from
// its bytes.
async function compileProgram(counted) {
  let started = null;
  try {
    started = await window.zqcalcProgram;
  } catch {
    // Fetched again below, which says what is wrong.
  }
  let response = started ? checked('program.wasm', started.response) : await fetchChecked('program.wasm');
  const streamed = started ? started.code : null;
  // Counted as they come (the compiling reads its own copy of them).
  const bytes = !started || started.counted ? bytesOf('program.wasm', response, counted) : null;
  if (bytes) bytes.catch(() => {});
  if (streamed) {
    try {
      return await streamed;
    } catch {
      // Compiled again from the bytes below, which say what is wrong.
    }
  }
  if (!bytes) response = await fetchChecked('program.wasm');
  const code = await (bytes || bytesOf('program.wasm', response, counted));
  try {
    return await WebAssembly.compile(code);
  } catch (e) {
    throw new LoadError(t('The calculator’s program arrived damaged ({1}). Press “Start again”; if that does not help, try again later.', e.message));
  }
}

// The program's module, made with its code; `hooks` are the module's
// callbacks (onAbort and the like). Throws LoadError with the message to show.
export async function loadProgram(hooks) {
  if (location.protocol === 'file:') throw new LoadError($('from-file').textContent);
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    throw new LoadError(t('This browser runs no WebAssembly, which the calculator is made of. '
      + 'Open the page in a current browser, or allow WebAssembly for this site where a setting turns it off.'));
  }
  const counted = (have, length) => {
    setProgress(length > 0 ? Math.min(have / length, 1) : null,
      length > 0 ? t('Loading the calculator… {1} KB of {2} KB', Math.round(have / 1024), Math.round(length / 1024))
        : t('Loading the calculator… {1} KB', Math.round(have / 1024)));
  };
  const code = compileProgram(counted);
  code.catch(() => {});
  const imported = await programModule.catch((e) => {
    throw new LoadError(t('Part of the calculator ({1}) did not load. Press “Start again”; if that does not help, try again later.', 'program.js'));
  });
  // The module is made while the code still comes; it takes the code's
  // instance once that is compiled.
  let failed;
  const notMade = new Promise((_, reject) => { failed = reject; });
  try {
    return await Promise.race([notMade, imported.default({
      ...hooks,
      instantiateWasm: (imports, done) => {
        code.then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => {
          setProgress(1, t('Starting the calculator…'));
          done(instance, compiled);
        })).catch(failed);
        return {};
      },
    })]);
  } catch (e) {
    if (e instanceof LoadError) throw e;
    throw new LoadError(t('The calculator could not start ({1}). Press “Start again”; if that does not help, the site may be updating: try again later.', e && e.message ? e.message : e));
  }
}

// The whole character generator image, after the first picture: written
// where the program's font reads it, which is then told (a picture held
// for a glyph the first part lacked is then shown).
export async function loadGlyphs(module) {
  const [{joinHalves}, data] = await Promise.all([
    import('./glyphs.js').catch((e) => {
      throw new LoadError(t('Part of the calculator ({1}) did not load. Press “Start again”; if that does not help, try again later.', 'glyphs.js'));
    }),
    fetchChecked('glyphs.data').then((response) => bytesOf('glyphs.data', response, () => {})),
  ]);
  let image;
  try {
    image = joinHalves(data);
  } catch (e) {
    throw new LoadError(t('The calculator’s characters arrived damaged ({1}). Press “Start again”; if that does not help, try again later.', e.message));
  }
  module.FS.writeFile('/zqcalc.cg', image);
  module.FS.unlink('/zqcalc.cg.first');
  module._zqweb_glyphs_complete();
}

// The loading word gone: the calculator is on the screen.
export function loaded() {
  $('loading').hidden = true;
}
